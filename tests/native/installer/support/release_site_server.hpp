// A local HTTPS release site (dev/release-site/server.mjs) with a self-signed
// certificate, and a test signing key for the manifests it serves.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/command_args.hpp"
#include "installer/manifest/release_site.hpp"
#include "support/install_sandbox_process.hpp"

namespace kx::test {

class ReleaseSiteServer {
public:
    ReleaseSiteServer();
    ~ReleaseSiteServer();
    ReleaseSiteServer(const ReleaseSiteServer&) = delete;
    ReleaseSiteServer& operator=(const ReleaseSiteServer&) = delete;

    // "https://127.0.0.1:<port>/downloads/"
    std::string downloads_base() const;
    const std::string& certificate_pem() const { return certificate_pem_; }
    const std::string& public_key() const { return public_key_; }
    // The site with the test key and the site's certificate as trust anchor.
    installer::ReleaseSite site() const;

    // Serves `content` as /downloads/<name> (and forgets a status set for it).
    void put(const std::string& name, const std::string& content);
    // Answers /downloads/<name> with `status` instead.
    void answer_status(const std::string& name, int status);
    void remove(const std::string& name);

    // `manifest` with "signature" (test key, canonical form) and
    // "signature_alg" added by dev/release-site/sign-manifest.mjs.
    Json sign(const Json& manifest) const;

    // Publishes a server build under `name`; returns its SHA-256 in hex.
    std::string publish_build(const std::string& name, const std::string& content);

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path signing_key() const { return dir_ / "signing-key.pem"; }

    std::filesystem::path dir_;
    std::string certificate_pem_;
    std::string public_key_;
    std::unique_ptr<ChildProcess> server_;
    std::uint16_t port_ = 0;
};

std::string sha256_hex(const std::string& bytes);

}  // namespace kx::test
