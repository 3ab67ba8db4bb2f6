// The command table: each command is declared once, by name, with its
// argument keys, its execution mode and a plain typed handler. Decoding of the
// JSON arguments and the wording of every argument error live here, so a
// handler never sees malformed input.
#pragma once

#include <array>
#include <functional>
#include <map>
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

// Sync commands run on the UI thread and block it while they run; task
// commands run on the multi-threaded task pool.
enum class Mode { Sync, Task };

// What a handler may reach besides its arguments.
struct CommandContext {
    AppState& state;
    EventSink& events;
    DefaultHandler& opener;
};

struct Command {
    Mode mode;
    std::function<Result<Json>(CommandContext&, const Json& args)> invoke;
};

class CommandRegistry {
public:
    // Declares `name` with the JSON keys of the handler's parameters, in order.
    template <class R, class... Args, std::size_t N>
    void add(std::string name, Mode mode, const char* const (&keys)[N],
             Result<R> (*handler)(CommandContext&, Args...)) {
        static_assert(N == sizeof...(Args), "one key per handler parameter");
        std::array<std::string, N> key_names;
        for (std::size_t i = 0; i < N; ++i) key_names[i] = keys[i];
        add_decoded<R, Args...>(std::move(name), mode, std::move(key_names), handler);
    }

    template <class R>
    void add(std::string name, Mode mode, Result<R> (*handler)(CommandContext&)) {
        add_decoded<R>(std::move(name), mode, std::array<std::string, 0>{}, handler);
    }

    const Command* find(std::string_view name) const;
    std::size_t size() const { return commands_.size(); }

private:
    template <class R, class... Args, std::size_t N>
    void add_decoded(std::string name, Mode mode, std::array<std::string, N> keys,
                     Result<R> (*handler)(CommandContext&, Args...)) {
        auto invoke = [name, keys, handler](CommandContext& ctx, const Json& args) -> Result<Json> {
            return call_decoded<R, Args...>(name, keys, handler, ctx, args,
                                            std::index_sequence_for<Args...>{});
        };
        commands_.insert_or_assign(std::move(name), Command{mode, std::move(invoke)});
    }

    template <class R, class... Args, std::size_t N, std::size_t... I>
    static Result<Json> call_decoded(const std::string& command, const std::array<std::string, N>& keys,
                                     Result<R> (*handler)(CommandContext&, Args...), CommandContext& ctx,
                                     const Json& args, std::index_sequence<I...>) {
        std::tuple<Result<std::decay_t<Args>>...> decoded{
            decode_key<std::decay_t<Args>>(command, keys[I], args)...};
        std::string first_error;
        ((first_error.empty() && !std::get<I>(decoded).ok() ? void(first_error = std::get<I>(decoded).error_text())
                                                            : void()),
         ...);
        if (!first_error.empty()) return fail(std::move(first_error));
        return to_json(handler(ctx, std::move(std::get<I>(decoded).value())...));
    }

    template <class T>
    static Result<T> decode_key(const std::string& command, const std::string& key, const Json& args) {
        if (!args.is_object() || !args.contains(key)) {
            return fail("command " + command + " missing required key " + key);
        }
        auto value = decode_arg<T>(args.at(key));
        if (!value) {
            return fail("invalid args `" + key + "` for command `" + command + "`: " + value.error_text());
        }
        return value;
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

    std::map<std::string, Command, std::less<>> commands_;
};

// Runs a command found in the registry; exceptions become error texts so a
// failing handler never takes the program down.
Result<Json> run_command(const Command& command, CommandContext& ctx, const Json& args);

// The text for a call naming a command that is not in the table.
std::string unknown_command_text(std::string_view name);

}  // namespace kx
