#include "core/app/command_args.hpp"

namespace kx {

std::string describe_json_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "boolean `" + value.dump() + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
        case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
        case Json::value_t::string: return "string " + value.dump();
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "unknown value";
    }
}

namespace {
Error invalid_type(const Json& value, const char* expected) {
    return fail("invalid type: " + describe_json_value(value) + ", expected " + expected);
}
}  // namespace

template <>
Result<std::string> decode_arg<std::string>(const Json& value) {
    if (!value.is_string()) return invalid_type(value, "a string");
    return value.get<std::string>();
}

template <>
Result<Port> decode_arg<Port>(const Json& value) {
    if (!value.is_number_integer()) return invalid_type(value, "u16");  // also true for unsigned numbers
    const bool in_range = value.is_number_unsigned() ? value.get<std::uint64_t>() <= 65535
                                                     : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 65535;
    if (!in_range) return fail("invalid value: integer `" + value.dump() + "`, expected u16");
    return static_cast<Port>(value.get<std::uint64_t>());
}

template <>
Result<Json> decode_arg<Json>(const Json& value) {
    return value;
}

}  // namespace kx
