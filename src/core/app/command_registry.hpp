// The command table: each command is declared once, by name, with a struct
// of its arguments (its members are the JSON keys, see fields.hpp), its
// execution mode and a plain typed handler that takes those members in
// order. Decoding of the JSON arguments and the wording of every argument
// error live here, so a handler never sees malformed input. Each entry also
// keeps its TypeScript signature, from which the UI's command types are
// generated. The window's own services are declared the same way, with a
// context of their own (Registry<ShellContext>).
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/app/app_state.hpp"
#include "core/app/command_args.hpp"
#include "core/app/default_handler.hpp"
#include "core/app/events.hpp"
#include "core/app/fields.hpp"
#include "core/app/result.hpp"
#include "core/app/ts_types.hpp"

namespace kx {

// MainThread handlers run on the GTK main thread and block it while they run
// (they may touch the window); Task handlers run on the multi-threaded task
// pool and never touch the window.
enum class Mode { MainThread, Task };

// A command's TypeScript argument and result types.
struct TsSignature {
    std::string args;  // "void" for a command without arguments
    std::string result;
};

// One argument key, in the order the handler takes it.
struct ArgKey {
    std::string_view key;
    bool optional;
};

template <class Context>
struct Handler {
    Mode mode;
    std::function<Result<Json>(Context&, const Json& args)> invoke;
    std::vector<ArgKey> keys;
    TsSignature ts;
};

template <class Context>
class Registry {
public:
    // Declares `name` with the arguments `Args`: the handler takes Args'
    // members in the order of its field list, with exactly their types. A
    // std::optional member may be left out (or be null).
    template <Reflected Args = NoArgs, class R, class... P>
    requires(!std::is_same_v<R, Json>) void add(std::string name, Mode mode, Result<R> (*handler)(Context&, P...)) {
        add_decoded<Args>(std::move(name), mode, handler, TsOf<R>::name(ts_types_));
    }

    // A handler that builds its result as JSON names the result's
    // TypeScript type.
    template <Reflected Args = NoArgs, class... P>
    void add(std::string name, Mode mode, Result<Json> (*handler)(Context&, P...), const TsType& result) {
        add_decoded<Args>(std::move(name), mode, handler, ts_types_.use(result));
    }

    const Handler<Context>* find(std::string_view name) const {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }
    std::size_t size() const { return handlers_.size(); }
    // Every entry by name.
    const std::map<std::string, Handler<Context>, std::less<>>& entries() const { return handlers_; }
    // The named TypeScript types the entries' signatures use.
    const TsTypes& ts_types() const { return ts_types_; }

private:
    template <class Args, class R, class... P>
    void add_decoded(std::string name, Mode mode, Result<R> (*handler)(Context&, P...), std::string ts_result) {
        static_assert(std::is_same_v<FieldTypes<Args>, std::tuple<std::decay_t<P>...>>,
                      "the handler takes the members of its argument struct, in order, with their types");
        TsSignature ts{std::is_same_v<Args, NoArgs> ? "void" : TsOf<Args>::name(ts_types_), std::move(ts_result)};
        std::vector<ArgKey> keys = std::apply(
            [](auto... f) {
                return std::vector<ArgKey>{{f.key, IsOptional<typename decltype(f)::Type>::value}...};
            },
            fields_of<Args>());
        auto invoke = [name, handler](Context& ctx, const Json& args) -> Result<Json> {
            return call_decoded<Args>(name, handler, ctx, args);
        };
        handlers_.insert_or_assign(std::move(name),
                                   Handler<Context>{mode, std::move(invoke), std::move(keys), std::move(ts)});
    }

    template <class Args, class R, class... P>
    static Result<Json> call_decoded(const std::string& command, Result<R> (*handler)(Context&, P...), Context& ctx,
                                     const Json& args) {
        Args decoded{};
        std::optional<Error> first_error;
        std::apply(
            [&](auto... f) {
                ((first_error ? void() : decode_member(command, f.key, args, decoded.*(f.member), first_error)), ...);
            },
            fields_of<Args>());
        if (first_error) return std::move(*first_error);
        return std::apply([&](auto... f) { return to_json(handler(ctx, std::move(decoded.*(f.member))...)); },
                          fields_of<Args>());
    }

    template <class T>
    static void decode_member(const std::string& command, std::string_view key, const Json& args, T& member,
                              std::optional<Error>& error) {
        auto value = decode_key<T>(command, std::string(key), args);
        if (value) {
            member = std::move(value).value();
        } else {
            error = value.error();
        }
    }

    template <class T>
    static Result<T> decode_key(const std::string& command, const std::string& key, const Json& args) {
        const bool present = args.is_object() && args.contains(key);
        if constexpr (IsOptional<T>::value) {
            if (!present || args.at(key).is_null()) return T{};
            auto value = decode_value<typename IsOptional<T>::Value>(command, key, args.at(key));
            if (!value) return value.error();
            return T{std::move(value).value()};
        } else {
            if (!present) return fail(ErrorCode::Args, "command " + command + " missing required key " + key);
            return decode_value<T>(command, key, args.at(key));
        }
    }

    template <class T>
    static Result<T> decode_value(const std::string& command, const std::string& key, const Json& value) {
        auto decoded = decode_arg<T>(value);
        if (!decoded)
            return fail(ErrorCode::Args,
                        "invalid args `" + key + "` for command `" + command + "`: " + decoded.error_text());
        return decoded;
    }

    template <class R>
    static Result<Json> to_json(Result<R> result) {
        if (!result) return result.error();
        if constexpr (std::is_void_v<R>) {
            return Json(nullptr);
        } else {
            return Json(std::move(result).value());
        }
    }

    std::map<std::string, Handler<Context>, std::less<>> handlers_;
    TsTypes ts_types_;
};

// What a command handler may reach besides its arguments.
struct CommandContext {
    AppState& state;
    EventSink& events;
    DefaultHandler& opener;
};

using Command = Handler<CommandContext>;
using CommandRegistry = Registry<CommandContext>;

// Runs a handler found in a registry; exceptions become Internal errors so a
// failing handler never takes the program down.
template <class Context>
Result<Json> run_command(const Handler<Context>& command, Context& ctx, const Json& args) {
    try {
        return command.invoke(ctx, args);
    } catch (const std::exception& e) {
        return fail(ErrorCode::Internal, std::string("command failed: ") + e.what());
    } catch (...) {
        return fail(ErrorCode::Internal, "command failed");
    }
}

// The text for a call naming a command that is not in the table.
std::string unknown_command_text(std::string_view name);

}  // namespace kx
