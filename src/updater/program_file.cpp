/*
 * Finds the program's real file, decides whether this process may replace it, and replaces it by
 * way of a temporary file. resolve_program yields a canonical path, the form in which the package
 * lists are searched. prepare creates the temporary file before any content is needed, so a folder
 * that cannot be written to is reported early; commit then fills it and puts it in place.
 * check_self_replaceable is a separate call that prepare does not make.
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

#include "core/util/atomic_file.hpp"

namespace kx::updater {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kProgramMode = 0755;
// dpkg names a package's file list "<name>.list" or "<name>:<arch>.list".
constexpr std::string_view kPackageName = "korvane-admin";
constexpr std::uintmax_t kMaxFileListBytes = 1 << 20;

// Compares whole lines byte for byte, so `program` must be spelled exactly as the list spells it.
bool lists_file(const fs::path& list, const fs::path& program) {
    std::error_code ec;
    auto size = fs::file_size(list, ec);
    // A list whose size cannot be read, or is above 1 << 20 = 1,048,576 bytes, counts as not
    // naming the program.
    if (ec || size > kMaxFileListBytes) return false;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);)
        if (line == program.native()) return true;
    return false;
}

Error file_error(const std::string& what, const fs::path& path, int error) {
    return fail(what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

Result<fs::path> resolve_program(const fs::path& install_path) {
    // An empty path means the running program: canonical follows the /proc link to the file behind
    // it.
    fs::path requested = install_path.empty() ? fs::path("/proc/self/exe") : install_path;
    std::error_code ec;
    fs::path target = fs::canonical(requested, ec);
    if (ec) return fail("cannot find the program file " + requested.string() + ": " + ec.message());
    if (!fs::is_regular_file(target, ec)) return fail(target.string() + " is not a regular file");
    return target;
}

std::optional<std::string> installing_package(const fs::path& program, const fs::path& package_database) {
    std::error_code ec;
    // With `ec` given, a database folder that cannot be opened yields no entries instead of
    // throwing, and the result is nullopt.
    for (const auto& entry : fs::directory_iterator(package_database, ec)) {
        const auto name = entry.path().filename().string();
        // The colon keeps other packages out: "korvane-admin:amd64.list" matches,
        // "korvane-admin-extra.list" does not.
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
    // Copied first because `resolved` is moved from on the next line, and the error text still
    // needs the folder.
    const fs::path folder = resolved->parent_path();
    // Mode 0600 keeps the unfinished file private to its owner until commit sets the final mode.
    auto temp = util::AtomicFile::create(std::move(*resolved), 0600);
    if (!temp) return fail("cannot create a file in " + folder.string() + ": " + temp.error_text());
    return ProgramReplacement(std::move(*temp));
}

Status ProgramReplacement::commit(std::string_view content) {
    using Step = util::FileFault::Step;
    // A fault converts to true, so each step runs only if the ones before it succeeded. The mode
    // is set before the file is put in place, so the program does not appear at its path without
    // execute permission.
    util::FileFault fault = temp_.write(content);
    if (!fault) fault = temp_.set_mode(kProgramMode);
    if (!fault) fault = temp_.commit();
    switch (fault.step) {
        case Step::none:
            return {};
        case Step::mode:
            return file_error("cannot set the mode of", temp_.temp_path(), fault.code);
        case Step::flush:
            return file_error("cannot flush", temp_.temp_path(), fault.code);
        case Step::place:
            return file_error("cannot replace", target(), fault.code);
        // Both share the "cannot write" text after the switch.
        case Step::create:
        case Step::write:
            break;
    }
    return file_error("cannot write", temp_.temp_path(), fault.code);
}

}  // namespace kx::updater
