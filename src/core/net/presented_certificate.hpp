// The certificate a server presents, read without trusting it: the first step
// of replacing a pin after the server's certificate was renewed. Nothing is
// sent over the connection; it ends after the TLS handshake.
#pragma once

#include <optional>
#include <string>

#include "core/app/result.hpp"
#include "core/net/curl_handle.hpp"

namespace kx::net {

inline constexpr const char* kNoPresentedCertificateText = "the server presented no usable certificate";

// The PEM text of the leaf certificate that the handshake of `curl`'s last
// connection presented, when the handle was asked for certificate
// information (CURLOPT_CERTINFO) and that connection was new.
std::optional<std::string> presented_leaf_pem(CURL* curl);

// `url` is an https:// address of the server. Returns the PEM text of the
// server's own (leaf) certificate; fails with the transport's text when no
// handshake completes.
Result<std::string> fetch_presented_certificate(const std::string& url);

}  // namespace kx::net
