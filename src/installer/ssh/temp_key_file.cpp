#include "installer/ssh/temp_key_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "installer/ssh/libssh2_handles.hpp"

namespace kx::installer {
namespace {

Error write_failed(int error) { return fail(std::string("Failed to write temp key: ") + std::strerror(error)); }

std::filesystem::path private_base() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : temp;
}

// Writes all of `data`; returns 0 or the errno value.
int write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

Result<TempKeyFile> TempKeyFile::write(const std::string& key_text) {
    std::string pattern = (private_base() / "korvane-ssh-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return write_failed(errno);
    TempKeyFile owner{std::filesystem::path(buffer.data())};

    UniqueFd fd(::open(owner.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) return write_failed(errno);
    if (int error = write_all(fd.get(), key_text); error != 0) return write_failed(error);
    if (::close(fd.release()) != 0) return write_failed(errno);
    return owner;
}

TempKeyFile::~TempKeyFile() {
    if (folder_.empty()) return;
    ::unlink(path().c_str());
    ::rmdir(folder_.c_str());
}

}  // namespace kx::installer
