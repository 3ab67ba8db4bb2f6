#include "support/release_site_server.hpp"

#include <sodium.h>

#include <stdexcept>

#include "installer/manifest/manifest.hpp"

namespace kx::test {
namespace {

std::string base64(const unsigned char* bytes, std::size_t length) {
    std::string text(sodium_base64_encoded_len(length, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, length, sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

}  // namespace

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

ReleaseSiteServer::ReleaseSiteServer()
    : dir_(make_temp_dir(std::filesystem::temp_directory_path(), "kx-release-site-")) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    public_key_ = base64(pk, sizeof pk);
    secret_key_.assign(reinterpret_cast<const char*>(sk), sizeof sk);
    sodium_memzero(sk, sizeof sk);

    std::filesystem::create_directories(dir_ / "downloads");
    const auto cert = dir_ / "cert.pem";
    const auto key = dir_ / "key.pem";
    auto made = run_process({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                             "-nodes", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "2",
                             "-keyout", key.string(), "-out", cert.string()});
    if (made.exit_status != 0) throw std::runtime_error("openssl: " + made.output);
    certificate_pem_ = read_text(cert);

    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"node", std::string(KX_SOURCE_DIR) + "/dev/release-site/server.mjs", "--root",
                                 (dir_ / "downloads").string(), "--cert", cert.string(), "--key", key.string()},
        dir_ / "server.log");
    const std::string line = server_->read_line();
    if (line.rfind("listening ", 0) != 0) {
        throw std::runtime_error("release site did not start: " + read_text(dir_ / "server.log"));
    }
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(10)));
}

ReleaseSiteServer::~ReleaseSiteServer() {
    server_.reset();
    sodium_memzero(secret_key_.data(), secret_key_.size());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string ReleaseSiteServer::downloads_base() const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/downloads/";
}

installer::ReleaseSite ReleaseSiteServer::site() const {
    return installer::ReleaseSite{downloads_base(), public_key_, certificate_pem_};
}

void ReleaseSiteServer::put(const std::string& name, const std::string& content) {
    std::filesystem::remove(dir_ / "downloads" / (name + ".status"));
    write_text(dir_ / "downloads" / name, content);
}

void ReleaseSiteServer::answer_status(const std::string& name, int status) {
    write_text(dir_ / "downloads" / (name + ".status"), std::to_string(status));
}

void ReleaseSiteServer::remove(const std::string& name) {
    std::filesystem::remove(dir_ / "downloads" / name);
    std::filesystem::remove(dir_ / "downloads" / (name + ".status"));
}

Json ReleaseSiteServer::sign(Json manifest) const {
    manifest.erase("signature");
    manifest.erase("signature_alg");
    const std::string bytes = installer::canonical_json(manifest);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         reinterpret_cast<const unsigned char*>(secret_key_.data()));
    manifest["signature"] = base64(signature, sizeof signature);
    manifest["signature_alg"] = "ed25519";
    return manifest;
}

std::string ReleaseSiteServer::publish_build(const std::string& name, const std::string& content) {
    put(name, content);
    return sha256_hex(content);
}

}  // namespace kx::test
