#include "core/server/local_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/settings/paths.hpp"
#include "core/settings/private_files.hpp"
#include "core/util/atomic_file.hpp"

namespace kx::server {

namespace {

Error errno_error() { return fail(settings::system_error_text(errno)); }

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
        util::FileFault written = util::write_all(fd.get(), data);
        // Closed here rather than by the owner so that a late write error (a full
        // disk, a network file system) is reported.
        if (::close(fd.release()) != 0 && !written) written = {util::FileFault::Step::write, errno};
        if (written) {
            // The file is this call's own: nothing else could have created it.
            ::unlink(path.c_str());
            return fail(written.text());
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
    // A new file's mode is the one given: 0666 lets the umask decide, as for
    // any file the user saves.
    return util::write_file_atomically(path, data, access == FileAccess::OwnerOnly ? 0600 : 0666);
}

}  // namespace kx::server
