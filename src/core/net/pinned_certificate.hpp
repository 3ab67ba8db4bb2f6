// The pinned server certificate: the one trust anchor of every HTTPS and WSS
// connection to the server once a sign-in has delivered it.
#pragma once

#include <string>
#include <string_view>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "core/app/result.hpp"
#include "core/util/owned.hpp"

namespace kx::net {

inline constexpr const char* kUnusablePinText = "the pinned server certificate cannot be parsed";

using X509Ptr = util::Owned<X509, X509_free>;

// Parses the first certificate of a PEM text; fails with kUnusablePinText.
Result<X509Ptr> parse_pinned_certificate(std::string_view pem);

// A certificate store whose only trust anchors are the pin's certificates,
// for the TLS contexts of new connections (which take a reference of their
// own). A pinned certificate counts as trusted even when it is not
// self-signed, as libcurl treats a CA text.
using X509StorePtr = util::Ref<X509_STORE, X509_STORE_up_ref, X509_STORE_free>;

// The store of `pem`, parsed once and kept for the next calls with the same
// text: parsing a certificate costs more than a whole exchange on a kept
// connection. Fails with kUnusablePinText like parse_pinned_certificate; the
// store is null when the first certificate parses but the rest of the text
// does not (the caller then lets libcurl load the text and report it).
// Safe to call from several threads at once.
Result<X509StorePtr> pinned_trust_store(const std::string& pem);

// The SHA-256 digest of the certificate's DER form as upper-case hex pairs
// joined by ":", the form certificate viewers show.
Result<std::string> certificate_fingerprint(std::string_view pem);

}  // namespace kx::net
