// The command table: each command is declared once, by name, with its
// argument keys, its execution mode and a plain typed handler. Decoding of the
// JSON arguments and the wording of every argument error live here, so a
// handler never sees malformed input. The window's own services are declared
// the same way, with a context of their own (Registry<ShellContext>).
#pragma once

#include <array>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/app/app_state.hpp"
#include "core/app/command_args.hpp"
#include "core/app/default_handler.hpp"
#include "core/app/events.hpp"
#include "core/app/result.hpp"

namespace kx {

// MainThread handlers run on the GTK main thread and block it while they run
// (they may touch the window); Task handlers run on the multi-threaded task
// pool and never touch the window.
enum class Mode { MainThread, Task };

template <class Context>
struct Handler {
    Mode mode;
    std::function<Result<Json>(Context&, const Json& args)> invoke;
};

namespace detail {
template <class T>
struct Optional : std::false_type {};
template <class T>
struct Optional<std::optional<T>> : std::true_type {
    using Value = T;
};
}  // namespace detail

template <class Context>
class Registry {
public:
    // Declares `name` with the JSON keys of the handler's parameters, in
    // order. A std::optional parameter may be left out (or be null).
    template <class R, class... Args, std::size_t N>
    void add(std::string name, Mode mode, const char* const (&keys)[N], Result<R> (*handler)(Context&, Args...)) {
        static_assert(N == sizeof...(Args), "one key per handler parameter");
        std::array<std::string, N> key_names;
        for (std::size_t i = 0; i < N; ++i) key_names[i] = keys[i];
        add_decoded<R, Args...>(std::move(name), mode, std::move(key_names), handler);
    }

    template <class R>
    void add(std::string name, Mode mode, Result<R> (*handler)(Context&)) {
        add_decoded<R>(std::move(name), mode, std::array<std::string, 0>{}, handler);
    }

    const Handler<Context>* find(std::string_view name) const {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }
    std::size_t size() const { return handlers_.size(); }

private:
    template <class R, class... Args, std::size_t N>
    void add_decoded(std::string name, Mode mode, std::array<std::string, N> keys,
                     Result<R> (*handler)(Context&, Args...)) {
        auto invoke = [name, keys, handler](Context& ctx, const Json& args) -> Result<Json> {
            return call_decoded<R, Args...>(name, keys, handler, ctx, args, std::index_sequence_for<Args...>{});
        };
        handlers_.insert_or_assign(std::move(name), Handler<Context>{mode, std::move(invoke)});
    }

    template <class R, class... Args, std::size_t N, std::size_t... I>
    static Result<Json> call_decoded(const std::string& command, const std::array<std::string, N>& keys,
                                     Result<R> (*handler)(Context&, Args...), Context& ctx, const Json& args,
                                     std::index_sequence<I...>) {
        std::tuple<Result<std::decay_t<Args>>...> decoded{decode_key<std::decay_t<Args>>(command, keys[I], args)...};
        std::string first_error;
        ((first_error.empty() && !std::get<I>(decoded).ok() ? void(first_error = std::get<I>(decoded).error_text())
                                                            : void()),
         ...);
        if (!first_error.empty()) return fail(std::move(first_error));
        return to_json(handler(ctx, std::move(std::get<I>(decoded).value())...));
    }

    template <class T>
    static Result<T> decode_key(const std::string& command, const std::string& key, const Json& args) {
        const bool present = args.is_object() && args.contains(key);
        if constexpr (detail::Optional<T>::value) {
            if (!present || args.at(key).is_null()) return T{};
            auto value = decode_value<typename detail::Optional<T>::Value>(command, key, args.at(key));
            if (!value) return value.error();
            return T{std::move(value).value()};
        } else {
            if (!present) return fail("command " + command + " missing required key " + key);
            return decode_value<T>(command, key, args.at(key));
        }
    }

    template <class T>
    static Result<T> decode_value(const std::string& command, const std::string& key, const Json& value) {
        auto decoded = decode_arg<T>(value);
        if (!decoded) return fail("invalid args `" + key + "` for command `" + command + "`: " + decoded.error_text());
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
};

// What a command handler may reach besides its arguments.
struct CommandContext {
    AppState& state;
    EventSink& events;
    DefaultHandler& opener;
};

using Command = Handler<CommandContext>;
using CommandRegistry = Registry<CommandContext>;

// Runs a handler found in a registry; exceptions become error texts so a
// failing handler never takes the program down.
template <class Context>
Result<Json> run_command(const Handler<Context>& command, Context& ctx, const Json& args) {
    try {
        return command.invoke(ctx, args);
    } catch (const std::exception& e) {
        return fail(std::string("command failed: ") + e.what());
    } catch (...) {
        return fail("command failed");
    }
}

// The text for a call naming a command that is not in the table.
std::string unknown_command_text(std::string_view name);

}  // namespace kx
