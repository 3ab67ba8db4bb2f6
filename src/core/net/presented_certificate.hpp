// The certificate a server presents, read without trusting it: the first step
// of replacing a pin after the server's certificate was renewed. Nothing is
// sent over the connection; it ends after the TLS handshake.
#pragma once

#include <string>

#include "core/app/result.hpp"

namespace kx::net {

// `url` is an https:// address of the server. Returns the PEM text of the
// server's own (leaf) certificate; fails with the transport's text when no
// handshake completes.
Result<std::string> fetch_presented_certificate(const std::string& url);

}  // namespace kx::net
