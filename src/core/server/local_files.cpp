#include "core/server/local_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/settings/paths.hpp"
#include "core/settings/private_files.hpp"

namespace kx::server {

namespace {
Error errno_error() { return fail(settings::system_error_text(errno)); }
}  // namespace

std::filesystem::path downloads_dir() {
    std::filesystem::path dir = settings::downloads_dir();
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

Status write_file_bytes(const std::filesystem::path& path, std::string_view data) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return errno_error();
    while (!data.empty()) {
        ssize_t written = ::write(fd.get(), data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno_error();
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    // Closed here rather than by the owner so that a late write error (a full
    // disk, a network file system) is reported.
    if (::close(fd.release()) != 0) return errno_error();
    return {};
}

}  // namespace kx::server
