#include "core/util/atomic_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace kx::util {

namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 8;

std::string random_suffix() {
    unsigned long long value = 0;
    std::size_t filled = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    while (filled < sizeof value) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof value - filled, 0);
        if (got > 0)
            filled += static_cast<std::size_t>(got);
        else if (errno != EINTR)
            break;  // a weaker name still works: O_EXCL guards it
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

FileFault fault(FileFault::Step step, int code = errno) { return {step, code}; }

// Makes a completed rename durable; a folder that cannot be opened or synced
// (some network file systems) does not fail a write that has already happened.
void sync_folder(const fs::path& folder) {
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
}

}  // namespace

std::string FileFault::text() const { return std::error_code(code, std::generic_category()).message(); }

Result<AtomicFile> AtomicFile::create(fs::path target, mode_t mode) {
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path temp = folder / ("." + target.filename().string() + "." + random_suffix() + ".tmp");
        UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (fd) return AtomicFile(std::move(target), std::move(temp), std::move(fd));
        if (errno != EEXIST) break;
    }
    return fail(fault(FileFault::Step::create).text());
}

AtomicFile::~AtomicFile() {
    fd_.reset();
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

FileFault write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return fault(FileFault::Step::write);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

FileFault AtomicFile::write(std::string_view bytes) { return write_all(fd_.get(), bytes); }

FileFault AtomicFile::set_mode(mode_t mode) {
    if (::fchmod(fd_.get(), mode) != 0) return fault(FileFault::Step::mode);
    return {};
}

FileFault AtomicFile::commit(Placement placement) {
    if (::fsync(fd_.get()) != 0) return fault(FileFault::Step::flush);
    // Closed here rather than by the owner so that a late write error (a full
    // disk, a network file system) is reported.
    if (::close(fd_.release()) != 0 && errno != EINTR) return fault(FileFault::Step::write);
    if (placement == Placement::replace) {
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return fault(FileFault::Step::place);
        temp_.clear();
    } else {
        // The hidden name goes away when the owner does; the link stays.
        if (::link(temp_.c_str(), target_.c_str()) != 0) return fault(FileFault::Step::place);
    }
    sync_folder(target_.parent_path());
    return {};
}

Status write_file_atomically(const fs::path& target, std::string_view bytes, mode_t mode, Placement placement) {
    auto file = AtomicFile::create(target, mode);
    if (!file) return file.error();
    if (FileFault written = file->write(bytes)) return fail(written.text());
    if (FileFault placed = file->commit(placement)) return fail(placed.text());
    return {};
}

}  // namespace kx::util
