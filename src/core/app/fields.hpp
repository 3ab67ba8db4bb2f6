// A small reflection of plain structs: KX_FIELDS inside a struct lists its
// members once, and that list gives each member's name (the JSON key the page
// sends), its type and its place. The command table decodes arguments with it
// and the UI's types are generated from it.
#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>

namespace kx {

template <class S, class T>
struct Field {
    using Struct = S;
    using Type = T;
    std::string_view key;
    T S::*member;
};

template <class S, class T>
constexpr Field<S, T> field(std::string_view key, T S::*member) {
    return {key, member};
}

// A TypeScript type to use for one member instead of the one its C++ type
// gives, where the page may send more than the member accepts (the native
// side then refuses it with its own text).
struct TsOverride {
    std::string_view key;
    std::string_view type;
};

#define KX_FIELD_ENTRY_(S, m) ::kx::field(#m, &S::m)
#define KX_FIELDS_1_(S, a) KX_FIELD_ENTRY_(S, a)
#define KX_FIELDS_2_(S, a, ...) KX_FIELD_ENTRY_(S, a), KX_FIELDS_1_(S, __VA_ARGS__)
#define KX_FIELDS_3_(S, a, ...) KX_FIELD_ENTRY_(S, a), KX_FIELDS_2_(S, __VA_ARGS__)
#define KX_FIELDS_4_(S, a, ...) KX_FIELD_ENTRY_(S, a), KX_FIELDS_3_(S, __VA_ARGS__)
#define KX_FIELDS_5_(S, a, ...) KX_FIELD_ENTRY_(S, a), KX_FIELDS_4_(S, __VA_ARGS__)
#define KX_FIELDS_6_(S, a, ...) KX_FIELD_ENTRY_(S, a), KX_FIELDS_5_(S, __VA_ARGS__)
#define KX_FIELDS_7_(S, a, ...) KX_FIELD_ENTRY_(S, a), KX_FIELDS_6_(S, __VA_ARGS__)
#define KX_FIELDS_8_(S, a, ...) KX_FIELD_ENTRY_(S, a), KX_FIELDS_7_(S, __VA_ARGS__)
#define KX_FIELDS_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, NAME, ...) NAME

// Inside `struct S`: KX_FIELDS(S, a, b, c) lists the members a, b and c, in
// the order a handler takes them; KX_FIELDS(S) lists none.
#define KX_FIELDS(S, ...)                                                                                       \
    friend constexpr std::string_view kx_type_name(std::type_identity<S>) { return #S; }                        \
    friend constexpr auto kx_fields(std::type_identity<S>) {                                                    \
        return std::tuple{__VA_OPT__(KX_FIELDS_PICK_(__VA_ARGS__, KX_FIELDS_8_, KX_FIELDS_7_, KX_FIELDS_6_,     \
                                                     KX_FIELDS_5_, KX_FIELDS_4_, KX_FIELDS_3_, KX_FIELDS_2_,    \
                                                     KX_FIELDS_1_)(S, __VA_ARGS__))};                           \
    }

template <class S>
concept Reflected = requires { kx_fields(std::type_identity<S>{}); };

template <Reflected S>
constexpr auto fields_of() {
    return kx_fields(std::type_identity<S>{});
}

template <Reflected S>
constexpr std::string_view type_name_of() {
    return kx_type_name(std::type_identity<S>{});
}

// The member types of S, in the order of its field list.
template <class Fields>
struct FieldTypesOf;
template <class... F>
struct FieldTypesOf<std::tuple<F...>> {
    using type = std::tuple<typename F::Type...>;
};
template <Reflected S>
using FieldTypes = typename FieldTypesOf<decltype(fields_of<S>())>::type;

// The arguments of a command that takes none.
struct NoArgs {
    KX_FIELDS(NoArgs)
};

}  // namespace kx
