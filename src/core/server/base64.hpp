// Standard Base64 (RFC 4648 alphabet, canonical "=" padding).
#pragma once

#include <string>
#include <string_view>

#include "core/app/result.hpp"

namespace kx::server {

std::string encode_base64(std::string_view bytes);

// Fails with the decoder's error text (without any stage prefix).
Result<std::string> decode_base64(std::string_view text);

}  // namespace kx::server
