/*
 * Turns single JSON arguments into typed values, with errors returned as Args results instead of
 * thrown. Each decoder tests the JSON type before it reads, because get() throws on a mismatch or
 * silently converts between number types.
 */
#include "core/app/command_args.hpp"

namespace kx {

std::string describe_json_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean `" + value.dump() + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case Json::value_t::number_float:
            return "floating point `" + value.dump() + "`";
        case Json::value_t::string:
            return "string " + value.dump();
        // Arrays and objects are named by kind alone, so their content stays out of the error
        // text.
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        default:
            return "unknown value";
    }
}

Error invalid_type(const Json& value, const char* expected) {
    return fail(ErrorCode::Args, "invalid type: " + describe_json_value(value) + ", expected " + expected);
}

Result<std::string> ArgDecoder<std::string>::decode(const Json& value) {
    if (!value.is_string()) return invalid_type(value, "a string");
    return value.get<std::string>();
}

Result<FilePath> FilePath::from(std::string text) {
    if (text.find('\0') != std::string::npos)
        return fail(ErrorCode::Args, "invalid value: string " +
                                         Json(text).dump(-1, ' ', false, Json::error_handler_t::replace) +
                                         ", expected a path without NUL bytes");
    return FilePath(std::move(text));
}

Result<FilePath> ArgDecoder<FilePath>::decode(const Json& value) {
    // A value that is not text fails here with the string decoder's wording, before the NUL check.
    auto text = ArgDecoder<std::string>::decode(value);
    if (!text) return text.error();
    return FilePath::from(std::move(text).value());
}

Result<bool> ArgDecoder<bool>::decode(const Json& value) {
    if (!value.is_boolean()) return invalid_type(value, "a boolean");
    return value.get<bool>();
}

Result<Port> ArgDecoder<Port>::decode(const Json& value) {
    // A float is refused even when whole: 80.0 gives "invalid type: floating point `80.0`,
    // expected u16".
    if (!value.is_number_integer()) return invalid_type(value, "u16");  // also true for unsigned numbers
    // Compared at 64 bits before narrowing; a cast first would turn 70000 into 4464 and accept it.
    // Negative numbers take the signed branch and fail there.
    const bool in_range = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= 65535
                              : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 65535;
    if (!in_range) return fail(ErrorCode::Args, "invalid value: integer `" + value.dump() + "`, expected u16");
    return static_cast<Port>(value.get<std::uint64_t>());
}

}  // namespace kx
