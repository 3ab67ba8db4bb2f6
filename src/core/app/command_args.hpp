// Conversion of one JSON argument to a handler's parameter type. The wording
// of the conversion errors follows serde's ("invalid type: integer `5`,
// expected a string"), which is what the UI has always been shown.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app/result.hpp"

namespace kx {

using Json = nlohmann::json;

// A TCP port: a JSON integer from 0 to 65535.
using Port = std::uint16_t;

// A file path or file name from the page. The system's file calls read a
// path as a C string, which ends at its first NUL byte: a text holding one
// would name another file than the one asked for, so it never becomes a
// FilePath. Every command that takes a path takes it as a FilePath and so
// goes through this one check when its arguments are decoded.
class FilePath {
public:
    FilePath() = default;  // the empty path
    // Fails with "invalid value: string "…", expected a path without NUL bytes".
    static Result<FilePath> from(std::string text);
    const std::string& text() const { return text_; }

private:
    explicit FilePath(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// How serde names the JSON value it was given ("integer `70000`", "null").
std::string describe_json_value(const Json& value);

// "invalid type: <value>, expected <expected>".
Error invalid_type(const Json& value, const char* expected);

// One specialisation per parameter type a handler may take.
template <class T>
struct ArgDecoder;

template <>
struct ArgDecoder<std::string> {
    static Result<std::string> decode(const Json& value);
};
template <>
struct ArgDecoder<bool> {
    static Result<bool> decode(const Json& value);
};
template <>
struct ArgDecoder<Port> {
    static Result<Port> decode(const Json& value);
};
template <>
struct ArgDecoder<FilePath> {
    static Result<FilePath> decode(const Json& value);
};
template <>
struct ArgDecoder<Json> {
    static Result<Json> decode(const Json& value) { return value; }
};

template <class T>
Result<T> decode_arg(const Json& value) {
    return ArgDecoder<T>::decode(value);
}

// A JSON array whose items all decode; the first item that does not is the error.
template <class T>
struct ArgDecoder<std::vector<T>> {
    static Result<std::vector<T>> decode(const Json& value) {
        if (!value.is_array()) return invalid_type(value, "a sequence");
        std::vector<T> items;
        items.reserve(value.size());
        for (const auto& item : value) {
            auto decoded = decode_arg<T>(item);
            if (!decoded) return decoded.error();
            items.push_back(std::move(decoded).value());
        }
        return items;
    }
};

}  // namespace kx
