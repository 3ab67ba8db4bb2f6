#include "core/server/local_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/settings/settings_store.hpp"

namespace kx::server {

namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now so that a late write error (e.g. a full disk) is reported.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

Error errno_error() { return fail(std::generic_category().message(errno)); }

}  // namespace

std::filesystem::path downloads_dir() {
    const char* profile = std::getenv("USERPROFILE");
    std::filesystem::path dir = (profile ? std::filesystem::path(profile) : settings::settings_dir()) / "Downloads";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

Status write_file_bytes(const std::filesystem::path& path, std::string_view data) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return errno_error();
    while (!data.empty()) {
        ssize_t written = ::write(fd.get(), data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno_error();
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    if (fd.close() != 0) return errno_error();
    return {};
}

}  // namespace kx::server
