// A release site on loopback for updater tests: the HTTPS server with its
// download folder, a test signing key, and a stand-in program file in a
// folder of its own.
#pragma once

#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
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
    void serve_feed(const nlohmann::json& feed) { server.set(feed_path(), {.body = feed.dump()}); }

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
    updater::UpdaterConfig config;
};

}  // namespace kx::test
