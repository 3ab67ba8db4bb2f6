// The pinned server certificate: the one trust anchor of every HTTPS and WSS
// connection to the server once a sign-in has delivered it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <openssl/x509.h>

#include "core/app/result.hpp"

namespace kx::net {

inline constexpr const char* kUnusablePinText = "the pinned server certificate cannot be parsed";

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Parses the first certificate of a PEM text; fails with kUnusablePinText.
Result<X509Ptr> parse_pinned_certificate(std::string_view pem);

// The SHA-256 digest of the certificate's DER form as upper-case hex pairs
// joined by ":", the form certificate viewers show.
Result<std::string> certificate_fingerprint(std::string_view pem);

}  // namespace kx::net
