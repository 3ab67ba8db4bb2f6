// A release site on loopback for updater tests: the HTTPS server with its
// download folder, a test signing key, and a stand-in program file in a
// folder of its own.
#pragma once

#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "updater/updater.hpp"
#include "support/https_test_server.hpp"
#include "support/temp_dir.hpp"

namespace kx::test {

struct SigningKey {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key{};

    SigningKey();
    std::string public_base64() const;
    std::string sign_base64(const std::string& bytes) const;
};

std::string to_base64(const unsigned char* data, std::size_t size);

// Bytes that differ in every test run, so a stale file never passes for a new one.
std::string random_bytes(std::size_t size);

// Lowercase hex SHA-256 of `bytes`.
std::string sha256_hex(const std::string& bytes);

class UpdateSite {
public:
    UpdateSite();

    std::string base() const { return server.origin() + "/downloads/"; }
    std::string package_path(const std::string& version) const {
        return "/downloads/korvane-admin-" + version + "-linux-x86_64";
    }
    std::string feed_path() const { return "/downloads/admin-updater.json"; }
    // Serves `package` and a feed offering it for linux-x86_64 with `signature`.
    void publish(const std::string& version, const std::string& package, const std::string& signature);
    // Serves `package` signed with the site's key.
    void publish(const std::string& version, const std::string& package) {
        publish(version, package, key.sign_base64(package));
    }
    // Serves `feed`. An object without a "statement" gets one signed with
    // the site's key: the current `sequence`, the feed's version, and
    // `package` as the bytes of every platform the feed lists.
    void serve_feed(nlohmann::json feed, const std::string& package = "");

    // What the site's key signs for `feed`, as serve_feed does.
    nlohmann::json statement_for(const nlohmann::json& feed, const std::string& package) const;
    // Puts `statement` (an object, or the exact text) into `feed` with its signature by `signer`.
    static void attach_statement(nlohmann::json& feed, const nlohmann::json& statement, const SigningKey& signer);

    // `text` with "{origin}" and "{base}" filled in.
    std::string fill(std::string text) const;

    // The files beside the program, by name.
    std::vector<std::string> program_folder() const;
    mode_t program_mode() const;

    HttpsTestServer server;
    TempDir dir;
    SigningKey key;
    std::filesystem::path program;
    std::string old_program = "old program " + random_bytes(16);
    // The sequence the next signed statement carries.
    std::uint64_t sequence = 1;
    // The updater's record of the newest feed seen.
    std::optional<std::uint64_t> newest_feed;
    updater::UpdaterConfig config;
};

}  // namespace kx::test
