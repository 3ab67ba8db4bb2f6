// A fresh set of per-user folders for one test: APPDATA, LOCALAPPDATA, HOME
// and the XDG folders all point into a new temporary folder, and no session
// bus is configured, so the sealing key lives in a key file there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/bytes.hpp"

namespace kx::settings::test {

class TempUser : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets or (with nullopt) unsets a variable until the test ends.
    void set_env(const std::string& name, const std::optional<std::string>& value);

    std::filesystem::path root_;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

Bytes read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const Bytes& bytes);
// The legacy "KVX_ENC:" text of `plain` under the build's legacy key.
std::string legacy_encode(const std::string& plain);
// Every regular file below `dir`.
std::vector<std::filesystem::path> files_below(const std::filesystem::path& dir);

}  // namespace kx::settings::test
