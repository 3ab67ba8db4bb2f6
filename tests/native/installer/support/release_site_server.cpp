/*
 * Serves test downloads over HTTPS: the constructor makes a signing key, a certificate and a
 * downloads folder in a temporary directory, then starts a Node server on that folder. Tests
 * change what is served by changing files there while the server runs. Manifests are signed by an
 * external script with the same key whose public half site() hands out together with the address
 * and certificate.
 */
#include "support/release_site_server.hpp"

#include <sodium.h>

#include <stdexcept>


namespace kx::test {
namespace {

// Manifests are signed with the vendor's own tool, independent of the
// console's canonical form, so a mistake there cannot sign and verify alike.
const std::string kSigningTool = std::string(KX_SOURCE_DIR) + "/dev/release-site/sign-manifest.mjs";

std::string run_signing_tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"node", kSigningTool};
    argv.insert(argv.end(), args.begin(), args.end());
    auto ran = run_process(argv);
    if (ran.exit_status != 0) throw std::runtime_error("sign-manifest.mjs: " + ran.output);
    // The output includes standard error, and sign parses it as JSON, so on success the tool must
    // print nothing else.
    return ran.output;
}

}  // namespace

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Two digits per byte and a closing null: 32 bytes give 64 digits, 65 characters.
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

ReleaseSiteServer::ReleaseSiteServer()
    : dir_(make_temp_dir(std::filesystem::temp_directory_path(), "kx-release-site-")) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    const std::string key_line = run_signing_tool({"keygen", signing_key().string()});
    public_key_ = key_line.substr(0, key_line.find('\n'));

    std::filesystem::create_directories(dir_ / "downloads");
    const auto cert = dir_ / "cert.pem";
    const auto key = dir_ / "key.pem";
    // -nodes leaves the key without a passphrase, and the IP entry in subjectAltName is what TLS
    // clients compare when connecting by address.
    auto made = run_process({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                             "-nodes", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "2",
                             "-keyout", key.string(), "-out", cert.string()});
    if (made.exit_status != 0) throw std::runtime_error("openssl: " + made.output);
    certificate_pem_ = read_text(cert);

    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"node", std::string(KX_SOURCE_DIR) + "/dev/release-site/server.mjs", "--root",
                                 (dir_ / "downloads").string(), "--cert", cert.string(), "--key", key.string()},
        dir_ / "server.log");
    // Blocks until the server reports its port; if it exits without output, the line is empty and
    // the check below fails.
    const std::string line = server_->read_line();
    if (line.rfind("listening ", 0) != 0) {
        throw std::runtime_error("release site did not start: " + read_text(dir_ / "server.log"));
    }
    // "listening " is ten characters long, so "listening 8443" gives 8443.
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(10)));
}

ReleaseSiteServer::~ReleaseSiteServer() {
    // The server ends before its folder goes, and the error_code keeps a failed removal from
    // throwing.
    server_.reset();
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
    // The content file stays in place; the status file beside it lasts until put or remove deletes
    // it.
    write_text(dir_ / "downloads" / (name + ".status"), std::to_string(status));
}

void ReleaseSiteServer::remove(const std::string& name) {
    std::filesystem::remove(dir_ / "downloads" / name);
    std::filesystem::remove(dir_ / "downloads" / (name + ".status"));
}

Json ReleaseSiteServer::sign(const Json& manifest) const {
    // Kept outside the folder given to the server; each call overwrites the last manifest.
    const auto unsigned_file = dir_ / "unsigned.json";
    write_text(unsigned_file, manifest.dump());
    return Json::parse(run_signing_tool({"sign", signing_key().string(), unsigned_file.string()}));
}

std::string ReleaseSiteServer::publish_build(const std::string& name, const std::string& content) {
    put(name, content);
    return sha256_hex(content);
}

}  // namespace kx::test
