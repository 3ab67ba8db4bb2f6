/*
 * Replaces a program file in two steps. prepare() resolves the target and opens a temporary file
 * beside it; commit() fills that file and renames it over the target, and can succeed once per
 * object because it closes the descriptor. A failure before the rename leaves the target
 * untouched, and TempFile's destructor removes the leftover. Neither step calls
 * check_self_replaceable, so a caller that wants that check runs it separately.
 */
#include "updater/program_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace kx::updater {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kProgramMode = 0755;
// dpkg names a package's file list "<name>.list" or "<name>:<arch>.list".
constexpr std::string_view kPackageName = "korvane-admin";
constexpr std::uintmax_t kMaxFileListBytes = 1 << 20;

// The program must equal a whole line of the list. A list that is missing, unreadable or over 1
// MiB counts as not naming it.
bool lists_file(const fs::path& list, const fs::path& program) {
    std::error_code ec;
    auto size = fs::file_size(list, ec);
    if (ec || size > kMaxFileListBytes) return false;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);)
        if (line == program.native()) return true;
    return false;
}

Error file_error(const std::string& what, const fs::path& path, int error) {
    return fail(what + " " + path.string() + ": " + std::strerror(error));
}

// A write may take less than it was given: if 4096 of 10000 bytes go out, the next round sends the
// remaining 5904. An interrupted write has taken nothing and is repeated.
Status write_all(int fd, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return file_error("cannot write", path, errno);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Makes the rename itself durable. The replacement has already happened, so
// a failure here is not reported as a failed update.
void sync_folder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Leaves the source with no path and descriptor -1, so its destructor neither closes nor deletes
// what now belongs to the new object.
TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::exchange(other.fd_, -1)) {}

TempFile::~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

Status TempFile::close() {
    // Cleared before closing, so the destructor cannot close the same number again, even after an
    // error. Call this once: a second call would close -1 and fail.
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) return file_error("cannot write", path_, errno);
    return {};
}

Result<fs::path> resolve_program(const fs::path& install_path) {
    fs::path requested = install_path.empty() ? fs::path("/proc/self/exe") : install_path;
    std::error_code ec;
    // Follows symbolic links, so the later rename replaces the real file and not a link to it.
    fs::path target = fs::canonical(requested, ec);
    if (ec) return fail("cannot find the program file " + requested.string() + ": " + ec.message());
    if (!fs::is_regular_file(target, ec)) return fail(target.string() + " is not a regular file");
    return target;
}

std::optional<std::string> installing_package(const fs::path& program, const fs::path& package_database) {
    std::error_code ec;
    // With an error code passed in, a folder that cannot be opened yields no entries, and the
    // result is no package.
    for (const auto& entry : fs::directory_iterator(package_database, ec)) {
        const auto name = entry.path().filename().string();
        // Accepts "korvane-admin.list" and "korvane-admin:amd64.list", but not
        // "korvane-admin-doc.list", which would be another package.
        const bool own_list = name == std::string(kPackageName) + ".list" ||
                              (name.starts_with(std::string(kPackageName) + ":") && name.ends_with(".list"));
        if (own_list && lists_file(entry.path(), program)) return std::string(kPackageName);
    }
    return std::nullopt;
}

Status check_self_replaceable(const fs::path& program, const fs::path& package_database) {
    if (auto package = installing_package(program, package_database))
        return fail("the program belongs to the " + *package +
                    " package; update it with the system's package manager (apt)");
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) return file_error("cannot inspect", program, errno);
    if (info.st_uid != ::geteuid()) return fail("the program file " + program.string() + " belongs to another user");
    return {};
}

Result<ProgramReplacement> ProgramReplacement::prepare(const fs::path& install_path) {
    auto resolved = resolve_program(install_path);
    if (!resolved) return resolved.error();
    fs::path target = std::move(*resolved);

    // For /opt/x/app the pattern is /opt/x/.app.update-XXXXXX. Staying in the target's folder
    // keeps the rename within one file system, which it needs to be atomic. mkostemp writes the
    // chosen name back into the pattern.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return file_error("cannot create a file in", target.parent_path(), errno);
    return ProgramReplacement(std::move(target), TempFile(pattern, fd));
}

Status ProgramReplacement::commit(std::string_view content) {
    if (auto written = write_all(temp_.fd(), content, temp_.path()); !written) return written;
    // mkostemp creates the file readable and writable by its owner alone, so without this the new
    // program could not be started.
    if (::fchmod(temp_.fd(), kProgramMode) != 0) return file_error("cannot set the mode of", temp_.path(), errno);
    // Must precede the rename; otherwise a crash could leave the program's name on a file whose
    // content never reached the disk.
    if (::fsync(temp_.fd()) != 0) return file_error("cannot flush", temp_.path(), errno);
    if (auto closed = temp_.close(); !closed) return closed;
    if (::rename(temp_.path().c_str(), target_.c_str()) != 0) return file_error("cannot replace", target_, errno);
    // The temporary name is gone after the rename, so the destructor must not try to delete it.
    temp_.release();
    sync_folder(target_.parent_path());
    return {};
}

}  // namespace kx::updater
