// Conversion of one JSON argument to a handler's parameter type. The wording
// of the conversion errors follows serde's ("invalid type: integer `5`,
// expected a string"), which is what the UI has always been shown.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app/result.hpp"

namespace kx {

using Json = nlohmann::json;

// A TCP port: a JSON integer from 0 to 65535.
using Port = std::uint16_t;

// How serde names the JSON value it was given ("integer `70000`", "null").
std::string describe_json_value(const Json& value);

template <class T>
Result<T> decode_arg(const Json& value);

template <>
Result<std::string> decode_arg<std::string>(const Json& value);
template <>
Result<Port> decode_arg<Port>(const Json& value);
template <>
Result<Json> decode_arg<Json>(const Json& value);

}  // namespace kx
