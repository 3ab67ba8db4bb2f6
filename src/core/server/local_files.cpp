#include "core/server/local_files.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/settings/paths.hpp"
#include "core/settings/private_files.hpp"

namespace kx::server {

namespace {

Error errno_error() { return fail(settings::system_error_text(errno)); }

Status write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno_error();
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

// A new file beside `path` under a random hidden name, so that it is on the same
// file system and can be renamed over `path`. Always a new file, so its mode is
// the one given: 0666 lets the umask decide, as for any file the user saves.
UniqueFd create_beside(const std::filesystem::path& path, std::filesystem::path& temp, mode_t mode) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx",
                      (static_cast<unsigned long long>(randombytes_random()) << 32) | randombytes_random());
        temp = path.parent_path() / ("." + path.filename().string() + "." + suffix + ".tmp");
        UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd || errno != EEXIST) return fd;
    }
    return UniqueFd();
}

// Makes the rename itself durable; a folder that cannot be opened or synced
// (some network file systems) does not fail a write that has already happened.
void sync_folder(const std::filesystem::path& folder) {
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
}

// Enough for any real folder; past it the folder is treated as full.
constexpr int kMaxNumberedNames = 10000;

}  // namespace

std::string numbered_name(const std::string& name, int n) {
    const size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    const size_t split = (dot == std::string::npos || dot == 0) ? name.size() : dot;
    return name.substr(0, split) + " (" + std::to_string(n) + ")" + name.substr(split);
}

Result<std::filesystem::path> write_new_file(const std::filesystem::path& dir, const std::string& name,
                                             std::string_view data) {
    for (int n = 0; n < kMaxNumberedNames; ++n) {
        const auto path = dir / (n == 0 ? name : numbered_name(name, n));
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (!fd) {
            if (errno == EEXIST) continue;
            return errno_error();
        }
        auto written = write_all(fd.get(), data);
        // Closed here rather than by the owner so that a late write error (a full
        // disk, a network file system) is reported.
        if (::close(fd.release()) != 0 && written) written = errno_error();
        if (!written) {
            // The file is this call's own: nothing else could have created it.
            ::unlink(path.c_str());
            return written.error();
        }
        return path;
    }
    return fail("no free file name for " + name);
}

std::filesystem::path downloads_dir() {
    std::filesystem::path dir = settings::downloads_dir();
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

Status write_file_bytes(const std::filesystem::path& path, std::string_view data, FileAccess access) {
    std::filesystem::path temp;
    UniqueFd fd = create_beside(path, temp, access == FileAccess::OwnerOnly ? 0600 : 0666);
    if (!fd) return errno_error();
    auto discard = [&temp](Error error) {
        ::unlink(temp.c_str());
        return error;
    };
    if (auto written = write_all(fd.get(), data); !written) return discard(written.error());
    if (::fsync(fd.get()) != 0) return discard(errno_error());
    // Closed here rather than by the owner so that a late write error (a full
    // disk, a network file system) is reported.
    if (::close(fd.release()) != 0) return discard(errno_error());
    if (::rename(temp.c_str(), path.c_str()) != 0) return discard(errno_error());
    sync_folder(path.parent_path());
    return {};
}

}  // namespace kx::server
