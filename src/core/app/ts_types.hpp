// The TypeScript names of the types that cross the bridge, for the UI's
// generated command types. Plain values map to TypeScript's own types; a
// reflected struct becomes a named interface, collected in TsTypes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app/fields.hpp"

namespace kx {

class FilePath;

// A TypeScript type written by hand, for a result the C++ side builds as
// JSON. With a definition it becomes `export type name = definition`;
// `needs` is a named type the definition refers to.
struct TsType {
    std::string_view name;
    std::string_view definition = {};
    const TsType* needs = nullptr;
};

// The named types met while declaring commands: name -> definition.
class TsTypes {
public:
    // The same name with two definitions is a declaration fault: it throws,
    // so the generator (and with it the build) fails.
    void define(std::string_view name, std::string definition) {
        auto [it, added] = types_.emplace(std::string(name), definition);
        if (!added && it->second != definition)
            throw std::logic_error("two TypeScript types are named " + std::string(name));
    }
    std::string use(const TsType& type) {
        if (type.needs) use(*type.needs);
        if (!type.definition.empty()) define(type.name, std::string(type.definition));
        return std::string(type.name);
    }
    const std::map<std::string, std::string>& all() const { return types_; }

private:
    std::map<std::string, std::string> types_;
};

template <class T>
struct TsOf;

template <>
struct TsOf<std::string> {
    static std::string name(TsTypes&) { return "string"; }
};
template <>
struct TsOf<FilePath> {
    static std::string name(TsTypes&) { return "string"; }
};
template <>
struct TsOf<bool> {
    static std::string name(TsTypes&) { return "boolean"; }
};
template <>
struct TsOf<std::uint16_t> {
    static std::string name(TsTypes&) { return "number"; }
};
template <>
struct TsOf<nlohmann::json> {
    static std::string name(TsTypes&) { return "unknown"; }
};
template <>
struct TsOf<void> {
    static std::string name(TsTypes&) { return "null"; }
};
template <class T>
struct TsOf<std::vector<T>> {
    static std::string name(TsTypes& types) {
        const std::string item = TsOf<T>::name(types);
        return item.find(' ') == std::string::npos ? item + "[]" : "(" + item + ")[]";
    }
};
template <class T>
struct TsOf<std::optional<T>> {
    static std::string name(TsTypes& types) { return TsOf<T>::name(types) + " | null"; }
};

// One member as TypeScript declares it: "key: type", or "key?: type" for one
// that may be left out; the struct's kTsOverrides, if any, win.
template <class S, class F>
std::string ts_member_of(const F& field, TsTypes& types) {
    using Type = typename F::Type;
    std::string type;
    if constexpr (requires { S::kTsOverrides; }) {
        for (const TsOverride& o : S::kTsOverrides)
            if (o.key == field.key) type = o.type;
    }
    if (type.empty()) type = TsOf<Type>::name(types);
    return std::string(field.key) + (IsOptional<Type>::value ? "?: " : ": ") + type;
}

// The members of S as a TypeScript object type ("{ a: string; b?: number | null }");
// an optional member may be left out.
template <Reflected S>
std::string ts_object_of(TsTypes& types) {
    if constexpr (requires { S::kTsOverrides; }) {
        for (const TsOverride& o : S::kTsOverrides) {
            const bool names_a_member =
                std::apply([&](auto... f) { return ((f.key == o.key) || ...); }, fields_of<S>());
            if (!names_a_member)
                throw std::logic_error("no member " + std::string(o.key) + " to give a TypeScript type");
        }
    }
    std::string body;
    std::apply([&](auto... f) { ((body += "; " + ts_member_of<S>(f, types)), ...); }, fields_of<S>());
    return body.empty() ? "Record<string, never>" : "{ " + body.substr(2) + " }";
}

template <Reflected S>
struct TsOf<S> {
    static std::string name(TsTypes& types) {
        types.define(type_name_of<S>(), ts_object_of<S>(types));
        return std::string(type_name_of<S>());
    }
};

}  // namespace kx
