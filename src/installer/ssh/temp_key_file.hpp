// The private key text, written to a file for libssh2's key-file
// authentication and removed again when the owner goes out of scope.
//
// The file ".korvane_temp_key" is created 0600 with O_EXCL|O_NOFOLLOW inside
// a fresh 0700 folder (made with mkdtemp) below $XDG_RUNTIME_DIR when set,
// else below the temporary directory, so no other user can read, replace or
// redirect it and concurrent connections never share one file.
#pragma once

#include <filesystem>
#include <string>

#include "core/app/result.hpp"

namespace kx::installer {

inline constexpr const char* kTempKeyFileName = ".korvane_temp_key";

class TempKeyFile {
public:
    // Fails with "Failed to write temp key: " and the system's text.
    static Result<TempKeyFile> write(const std::string& key_text);

    TempKeyFile(TempKeyFile&& other) noexcept : folder_(std::move(other.folder_)) { other.folder_.clear(); }
    TempKeyFile& operator=(TempKeyFile&&) = delete;
    TempKeyFile(const TempKeyFile&) = delete;
    ~TempKeyFile();

    std::filesystem::path path() const { return folder_ / kTempKeyFileName; }

private:
    explicit TempKeyFile(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

}  // namespace kx::installer
