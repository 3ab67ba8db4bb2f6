// Saving files on the administrator's machine.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/app/result.hpp"

namespace kx::server {

// settings::downloads_dir(), created with any missing parents; a failure is
// left for the write that follows to report.
std::filesystem::path downloads_dir();

// Writes `data` as a new file named `name` in `dir`, never over an existing
// file: when the name is taken, "stem (1).ext", "stem (2).ext" and so on. The
// file gets the user's default permissions (0666 less the umask); a failed
// write leaves no file behind. Fails with the file system's error text alone.
Result<std::filesystem::path> write_new_file(const std::filesystem::path& dir, const std::string& name,
                                             std::string_view data);

// The name tried after `name` has been taken `n` times: "a.pdf" -> "a (n).pdf".
std::string numbered_name(const std::string& name, int n);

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
