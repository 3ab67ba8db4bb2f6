// Writing a file so that its path always names either the old content or the
// complete new one: the bytes go to a hidden file beside the target, are
// flushed, and the file is then renamed (or linked) into place and the
// folder flushed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <span>
#include <string_view>
#include <utility>

#include "core/app/result.hpp"
#include "core/app/unique_fd.hpp"

namespace kx::util {

// A failed system call and the step it belonged to; code 0 means none failed.
struct FileFault {
    enum class Step { none, create, write, mode, flush, place };
    Step step = Step::none;
    int code = 0;

    explicit operator bool() const { return code != 0; }
    // The system's text for the code, e.g. "No space left on device".
    std::string text() const;
};

// Writes all of `bytes` to an open file, resuming after interruptions.
FileFault write_all(int fd, std::string_view bytes);

// What happens when the target exists already.
enum class Placement {
    replace,        // renamed over it
    keep_existing,  // linked into place, failing with EEXIST
};

// A hidden file beside its target, removed when its owner goes away unless
// it was placed.
class AtomicFile {
public:
    // Created new (O_EXCL, never through a link) with `mode` before the umask;
    // fails with the system's text.
    static Result<AtomicFile> create(std::filesystem::path target, mode_t mode);
    AtomicFile(AtomicFile&& other) noexcept
        : target_(std::move(other.target_)), temp_(std::exchange(other.temp_, {})), fd_(std::move(other.fd_)) {}
    AtomicFile& operator=(AtomicFile&&) = delete;
    ~AtomicFile();

    const std::filesystem::path& temp_path() const { return temp_; }
    const std::filesystem::path& target() const { return target_; }

    FileFault write(std::string_view bytes);
    FileFault set_mode(mode_t mode);
    // Flushes, closes and places the file; the folder is flushed after, and a
    // failure there is not reported (the file is in place either way).
    FileFault commit(Placement placement = Placement::replace);

private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temp, UniqueFd fd)
        : target_(std::move(target)), temp_(std::move(temp)), fd_(std::move(fd)) {}

    std::filesystem::path target_;
    std::filesystem::path temp_;  // emptied once nothing is left to remove
    UniqueFd fd_;
};

// The whole write in one call; fails with the system's text alone.
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                             Placement placement = Placement::replace);

inline std::string_view as_chars(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace kx::util
