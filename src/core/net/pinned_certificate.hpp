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

inline void free_x509_chain(STACK_OF(X509) * chain) { sk_X509_pop_free(chain, X509_free); }
using X509ChainPtr = util::Owned<STACK_OF(X509), free_x509_chain>;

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

// Whether `leaf`, with the `untrusted` certificates the peer sent after it,
// chains up to one of the store's anchors: the pin rule, for connections
// whose TLS is not made by libcurl. Host names are not compared.
bool chain_trusted(X509_STORE* store, X509* leaf, STACK_OF(X509) * untrusted);

// The SHA-256 digest of the certificate's DER form as upper-case hex pairs
// joined by ":", the form certificate viewers show.
Result<std::string> certificate_fingerprint(std::string_view pem);

}  // namespace kx::net
