// Saving files on the administrator's machine.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/app/result.hpp"

namespace kx::server {

// settings::downloads_dir(), created with any missing parents; a failure is
// left for the write that follows to report.
std::filesystem::path downloads_dir();

// Creates or replaces `path` with `data` atomically: the bytes go to a new file
// in the same folder, are flushed to disk, and the new file is then renamed over
// `path`, so that a reader sees the old file or the whole new one and a failed
// write leaves the old file as it was. Parent folders are not created. Fails with
// the file system's error text alone. An OwnerOnly file is mode 0600 from its
// first byte, also when it replaces a file with wider rights.
enum class FileAccess { Shared, OwnerOnly };
Status write_file_bytes(const std::filesystem::path& path, std::string_view data,
                        FileAccess access = FileAccess::Shared);

}  // namespace kx::server
