// A small reflection of plain structs: KX_FIELDS inside a struct lists its
// members once, and that list gives each member's name (the JSON key the page
// sends), its type and its place. The command table decodes arguments with it
// and the UI's types are generated from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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
#define KX_FIELDS(S, ...)                                                                                         \
    friend constexpr std::string_view kx_type_name(std::type_identity<S>) { return #S; }                          \
    friend constexpr auto kx_fields(std::type_identity<S>) {                                                      \
        return std::tuple{                                                                                        \
            __VA_OPT__(KX_FIELDS_PICK_(__VA_ARGS__, KX_FIELDS_8_, KX_FIELDS_7_, KX_FIELDS_6_, KX_FIELDS_5_,       \
                                       KX_FIELDS_4_, KX_FIELDS_3_, KX_FIELDS_2_, KX_FIELDS_1_)(S, __VA_ARGS__))}; \
    }

template <class S>
concept Reflected = requires {
    kx_fields(std::type_identity<S>{});
};

namespace detail {
// Converts to any member type, to count an aggregate's members.
struct AnyMember {
    template <class T>
    operator T() const;
};
template <class S, std::size_t... I>
constexpr bool takes_members(std::index_sequence<I...>) {
    return requires { S{(void(I), AnyMember{})...}; };
}
// How many members S holds: the most that brace initialisation takes.
template <class S, std::size_t N = 0>
constexpr std::size_t member_count() {
    if constexpr (takes_members<S>(std::make_index_sequence<N + 1>{})) {
        return member_count<S, N + 1>();
    } else {
        return N;
    }
}
}  // namespace detail

template <Reflected S>
constexpr auto fields_of() {
    constexpr auto fields = kx_fields(std::type_identity<S>{});
    static_assert(detail::member_count<S>() == std::tuple_size_v<decltype(fields)>,
                  "KX_FIELDS lists every member of the struct");
    return fields;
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

// A std::optional member may be left out.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Value = T;
};

// The arguments of a command that takes none.
struct NoArgs {
    KX_FIELDS(NoArgs)
};

}  // namespace kx
