#include "core/settings/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/util/atomic_file.hpp"

namespace kx::settings {
namespace {

namespace fs = std::filesystem;

// Settings files are a few kilobytes; anything far larger is not ours.
constexpr off_t kMaxFileBytes = 4 * 1024 * 1024;

}  // namespace

std::string system_error_text(int code) { return std::error_code(code, std::generic_category()).message(); }

// Type and size are taken from the descriptor, not the path, so they describe the very file being
// read even if the path is replaced meanwhile. The descriptor stays the caller's to close.
Result<Bytes> read_all(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(system_error_text(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    if (info.st_size > kMaxFileBytes) return fail("file too large");
    // The size is fixed here; bytes appended after this point are not read.
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(system_error_text(errno));
        if (n == 0) break;  // the file shrank while being read
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

Result<std::optional<Bytes>> read_file_if_present(const fs::path& path) {
    // Non-blocking, so a FIFO in the file's place cannot stall the caller.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        // Only "no such file", which a missing parent folder also gives, counts as absent; a
        // permission problem, for one, stays an error.
        if (errno == ENOENT) return std::optional<Bytes>();
        return fail(system_error_text(errno));
    }
    Result<Bytes> bytes = read_all(fd.get());
    if (!bytes) return bytes.error();
    return std::optional<Bytes>(std::move(bytes).value());
}

Result<Bytes> read_file(const fs::path& path) {
    Result<std::optional<Bytes>> bytes = read_file_if_present(path);
    if (!bytes) return bytes.error();
    if (!bytes->has_value()) return fail(system_error_text(ENOENT));
    return std::move(**bytes);
}

Status make_private_dir(const fs::path& dir) {
    std::error_code ec;
    if (dir.has_parent_path()) {
        fs::create_directories(dir.parent_path(), ec);
        if (ec) return fail(ec.message());
    }
    if (::mkdir(dir.c_str(), 0700) == 0) return {};
    if (errno != EEXIST) return fail(system_error_text(errno));
    // The folder was there already, perhaps made by an earlier version or
    // another tool with the usual 0755: the group and others lose their rights.
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return fail(system_error_text(errno == ENOTDIR ? EEXIST : errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(system_error_text(errno));
    if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), info.st_mode & 0700) != 0)
        return fail(system_error_text(errno));
    return {};
}

Status write_private_file(const fs::path& path, std::span<const std::uint8_t> bytes, Existing existing) {
    return util::write_file_atomically(
        path, util::as_chars(bytes), 0600,
        existing == Existing::replace ? util::Placement::replace : util::Placement::keep_existing);
}

}  // namespace kx::settings
