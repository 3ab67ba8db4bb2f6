// File primitives for secrets: private folders, bounded reads and atomic
// owner-only writes. Error texts are the system's own ("Permission denied").
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/app/result.hpp"
#include "core/app/unique_fd.hpp"
#include "core/settings/bytes.hpp"

namespace kx::settings {

// The text of errno (or of the given code).
std::string system_error_text(int code);

// Reads all of an open file (refusing anything but a regular file and
// anything larger than a settings file can sensibly be).
Result<Bytes> read_all(int fd);
Result<Bytes> read_file(const std::filesystem::path& path);
// As read_file, with nothing when there is no such file.
Result<std::optional<Bytes>> read_file_if_present(const std::filesystem::path& path);

// Creates the folder's missing parents and the folder itself, readable by
// its owner only; a folder already there is closed to the group and others.
Status make_private_dir(const std::filesystem::path& dir);

enum class Existing { replace, keep };

// Writes `bytes` as a file of mode 0600, also when it replaces a file with
// wider rights: a temporary file in the same folder
// is written and synced, then renamed over the old one (or, with
// Existing::keep, linked into place only if no file is there yet), so a crash
// leaves either the old file or the new one, never a part of either.
Status write_private_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          Existing existing = Existing::replace);

}  // namespace kx::settings
