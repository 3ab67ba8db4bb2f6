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
#include "core/util/atomic_file.hpp"

namespace kx::updater {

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

    const std::filesystem::path& target() const { return temp_.target(); }
    // Writes `content`, sets mode 0755, flushes and renames over the target.
    Status commit(std::string_view content);

private:
    explicit ProgramReplacement(util::AtomicFile temp) : temp_(std::move(temp)) {}

    util::AtomicFile temp_;
};

}  // namespace kx::updater
