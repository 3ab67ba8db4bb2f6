// Atomic replacement of the program file: the new content goes to a temporary
// file in the same folder, is flushed to disk with mode 0755 and is then
// renamed over the program, so the program path always names either the old
// or the new file, never a partly written one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/result.hpp"

namespace kx::updater {

// An open temporary file, removed when its owner goes away unless it was
// renamed into place.
class TempFile {
public:
    TempFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile();

    const std::filesystem::path& path() const { return path_; }
    int fd() const { return fd_; }
    // Closes the descriptor, reporting a failed close (a lost write).
    Status close();
    // The file now lives under another name: nothing to remove.
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// `install_path` (empty: the running program) resolved to a regular file.
Result<std::filesystem::path> resolve_program(const std::filesystem::path& install_path);

// The console's own Debian package when its file list in `package_database`
// (dpkg's info folder) names `program`; no value otherwise.
std::optional<std::string> installing_package(const std::filesystem::path& program,
                                              const std::filesystem::path& package_database);

// The updater replaces only a program file that the user owns and that no
// system package installed: the package manager updates its own files.
Status check_self_replaceable(const std::filesystem::path& program, const std::filesystem::path& package_database);

// A replacement prepared before anything is downloaded, so that an
// unwritable install location fails early.
class ProgramReplacement {
public:
    // Resolves `install_path` (see resolve_program) and creates the temporary
    // file beside it.
    static Result<ProgramReplacement> prepare(const std::filesystem::path& install_path);

    const std::filesystem::path& target() const { return target_; }
    // Writes `content`, sets mode 0755, flushes and renames over the target.
    Status commit(std::string_view content);

private:
    ProgramReplacement(std::filesystem::path target, TempFile temp)
        : target_(std::move(target)), temp_(std::move(temp)) {}

    std::filesystem::path target_;
    TempFile temp_;
};

}  // namespace kx::updater
