// Where the signed release manifest comes from and which key must have signed
// it. The program uses the vendor's site from the build settings; tests pass
// a local site, their own key and the trust anchor of its certificate.
#pragma once

#include <string>

namespace kx::installer {

struct ReleaseSite {
    std::string downloads_base;    // HTTPS folder ending in "/downloads/"
    std::string signing_key;       // Ed25519 public key, standard Base64 (44 characters)
    std::string trust_anchor_pem;  // empty: the system's certificate store; else the only anchor
};

ReleaseSite vendor_release_site();

}  // namespace kx::installer
