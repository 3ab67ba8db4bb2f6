/*
 * Sets up a release site that a test can publish to: keys and hashes come from libsodium, the
 * loopback server holds the feed and the packages, and the config points the updater at it.
 * publish stores the package and hands its feed to serve_feed, which adds a signed statement
 * unless the feed already has one. The config's newest_feed callbacks work on the site's own
 * field, so a check made through the config leaves its mark on the site.
 */
#include "support/update_site.hpp"

#include <algorithm>
#include <stdexcept>

namespace kx::test {

SigningKey::SigningKey() {
    // sodium_init returns 1 when the library is already set up, so a second key in the same
    // process passes; only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
    crypto_sign_keypair(public_key.data(), secret_key.data());
}

std::string to_base64(const unsigned char* data, std::size_t size) {
    // The length macro counts the terminating NUL: 64 bytes give 88 characters and a buffer of 89.
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();  // the terminating NUL
    return out;
}

std::string SigningKey::public_base64() const { return to_base64(public_key.data(), public_key.size()); }

std::string SigningKey::sign_base64(const std::string& bytes) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secret_key.data());
    return to_base64(signature.data(), signature.size());
}

std::string random_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

std::string sha256_hex(const std::string& bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();  // the terminating NUL
    return hex;
}

UpdateSite::UpdateSite() {
    std::filesystem::create_directory(dir.path() / "bin");
    program = dir.path() / "bin" / "korvane-admin";
    write_file(program, old_program);
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    // The callbacks hold this object's address, so a copied or moved site would have a config that
    // still reads and writes the first one.
    config = {.feed_base = base(),
              .public_key = key.public_base64(),
              .current_version = "0.2.0",
              .install_path = program,
              .trust_anchor_pem = server.certificate_pem(),
              .platform = "linux-x86_64",
              .package_database = dir.path() / "dpkg-info",
              .newest_feed = {.load = [this] { return newest_feed; },
                              .store = [this](std::uint64_t seen) { newest_feed = seen; }}};
}

void UpdateSite::publish(const std::string& version, const std::string& package, const std::string& signature) {
    server.set(package_path(version), {.body = package});
    serve_feed({{"version", version},
                {"notes", "Faster start"},
                {"date", "2026-12-01T10:00:00Z"},
                {"platforms",
                 {{"linux-x86_64", {{"url", server.origin() + package_path(version)}, {"signature", signature}}}}}},
               package);
}

void UpdateSite::serve_feed(nlohmann::json feed, const std::string& package) {
    // A "statement" key holding null also counts as present, which lets a test serve a feed
    // without a usable one. JSON other than an object goes out as it is.
    if (feed.is_object() && !feed.contains("statement")) attach_statement(feed, statement_for(feed, package), key);
    server.set(feed_path(), {.body = feed.dump()});
}

nlohmann::json UpdateSite::statement_for(const nlohmann::json& feed, const std::string& package) const {
    nlohmann::json platforms = nlohmann::json::object();
    if (auto listed = feed.find("platforms"); listed != feed.end() && listed->is_object())
        for (const auto& [platform, entry] : listed->items()) platforms[platform] = {{"sha256", sha256_hex(package)}};
    // A feed without a version gets null here rather than an exception, so incomplete feeds can
    // still be signed and served.
    return {{"sequence", sequence}, {"version", feed.value("version", nlohmann::json())}, {"platforms", platforms}};
}

void UpdateSite::attach_statement(nlohmann::json& feed, const nlohmann::json& statement, const SigningKey& signer) {
    // A string is signed as it stands; dump would put quotes around it and turn it into valid
    // JSON.
    const std::string text = statement.is_string() ? statement.get<std::string>() : statement.dump();
    feed["statement"] = text;
    feed["statementSignature"] = signer.sign_base64(text);
}

std::string UpdateSite::fill(std::string text) const {
    // Each search starts over from the beginning, so a value must not contain its own marker, or
    // the loop would not end.
    for (auto [key, value] : {std::pair<std::string, std::string>{"{origin}", server.origin()}, {"{base}", base()}})
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value);
    return text;
}

std::vector<std::string> UpdateSite::program_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(program.parent_path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; tests compare the list element by element.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t UpdateSite::program_mode() const {
    struct stat st {};
    ::stat(program.c_str(), &st);
    // Drops the file type bits: 0100755 becomes 0755.
    return st.st_mode & 07777;
}

}  // namespace kx::test
