#include "shell/bridge.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/app/bounded_json.hpp"
#include "core/app/bridge_message.hpp"
#include "core/app/glib_ptr.hpp"
#include "shell/app_origin.hpp"
#include "shell/data_answer.hpp"
#include "shell/data_request.hpp"
#include "shell/page_script.hpp"
#include "shell/script_reply.hpp"
#include "shell/start_script.hpp"
#include "shell/services/process_services.hpp"

namespace kx::shell {

namespace {

using nlohmann::json;

constexpr const char* kHandlerName = "korvane";
// What a message without the bridge's key is told.
constexpr const char* kRefusedText = "refused";

std::string to_text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// 32 random bytes in hexadecimal.
std::string random_key() {
    std::array<unsigned char, 32> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno != EINTR) throw std::runtime_error("no random bytes for the bridge key");
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (unsigned char byte : bytes) {
        key += kHex[byte >> 4];
        key += kHex[byte & 0xF];
    }
    return key;
}

// Compares the whole key whatever the message holds, so the time taken tells
// a frame nothing about how much of a guess was right.
bool starts_with_key(std::string_view message, std::string_view key) {
    if (message.size() < key.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i) difference |= static_cast<unsigned char>(message[i] ^ key[i]);
    return difference == 0;
}

// Whether the view shows one of the program's pages, the only ones that get events.
bool shows_app_page(WebKitWebView* view) {
    const char* page = webkit_web_view_get_uri(view);
    return page && is_app_uri(page);
}

// The kind of a live message, by which a newer one replaces an older one
// still waiting: its "type", or none (never replaced) for anything else.
std::string live_message_kind(const json& payload) {
    if (!payload.is_string()) return {};
    auto message = parse_bounded_json(payload.get_ref<const std::string&>());
    if (!message || !message->is_object()) return {};
    auto type = message->find("type");
    return type != message->end() && type->is_string() ? type->get<std::string>() : std::string();
}

// Calls the page script's `function` with `arguments` (an a{sv} dictionary),
// then `consumed` when given, also when the call fails (the page
// navigated, the web process ended): GIO calls every callback of an
// asynchronous call once. What the page is handed travels as arguments of a
// fixed function, never as script source: the engine keeps the source of every
// script it runs, and events and answers never end.
void call_page(WebKitWebView* view, std::string_view function, const GVariantPtr& arguments,
               std::function<void()> consumed = nullptr) {
    if (!shows_app_page(view)) {
        if (consumed) consumed();
        return;
    }
    GAsyncReadyCallback on_done = nullptr;
    gpointer data = nullptr;
    if (consumed) {
        on_done = [](GObject* source, GAsyncResult* result, gpointer done_ptr) {
            std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(done_ptr));
            GError* raw_error = nullptr;
            GObjectPtr<JSCValue> value(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
            GErrorPtr error(raw_error);
            (*done)();
        };
        data = new std::function<void()>(std::move(consumed));
    }
    webkit_web_view_call_async_javascript_function(view, function.data(), static_cast<gssize>(function.size()),
                                                   arguments.get(), nullptr, nullptr, nullptr, on_done, data);
}

// Text arguments by name, as call_page takes them.
GVariantPtr text_arguments(std::initializer_list<std::pair<const char*, const std::string*>> texts) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    for (const auto& [name, text] : texts)
        g_variant_builder_add(&arguments, "{sv}", name, g_variant_new_string(text->c_str()));
    return GVariantPtr(g_variant_ref_sink(g_variant_builder_end(&arguments)));
}

// A batch of [event, payload] pieces joined by ",", as the one JSON text the page parses.
GVariantPtr emit_arguments(const std::string& batch) {
    const std::string events = "[" + batch + "]";
    return text_arguments({{"events", &events}});
}

// Hands a batch of events to the page's listeners.
constexpr std::string_view kEmitBatch = "window.__korvane && window.__korvane._emitBatch(events)";

// Task commands block on the network, so the pool is sized for waiting, not
// for the number of cores.
unsigned task_threads() { return std::max(8u, std::thread::hardware_concurrency() * 4); }

}  // namespace

Bridge::Bridge(CommandRegistry commands, ShellRegistry services, AppState& state, DefaultHandler& opener,
               MainThreadQueue& main_thread)
    : commands_(std::move(commands)),
      command_context_{state, *this, opener},
      services_(std::move(services)),
      shell_context_{nullptr, opener, *this, main_thread, running_program_path()},
      main_thread_(main_thread),
      key_(random_key()),
      tasks_(task_threads()) {}

void Bridge::attach(WebKitWebView* view, GtkWindow* window) {
    view_ = view;
    // Events emitted back to back reach the page in one evaluation.
    main_thread_.set_piece_consumer(
        [this](const std::string& batch) { call_page(view_, kEmitBatch, emit_arguments(batch)); });
    main_thread_.set_live_consumer([this](const std::string& batch, std::function<void()> consumed) {
        call_page(view_, kEmitBatch, emit_arguments(batch), std::move(consumed));
    });
    shell_context_.window = window;
    auto* manager = webkit_web_view_get_user_content_manager(view);
    add_start_script(manager, page_script(key_));
    g_signal_connect(manager, "script-message-with-reply-received::korvane", G_CALLBACK(&Bridge::on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self_ptr) {
    auto* self = static_cast<Bridge*>(self_ptr);
    // Only the page script in the top frame of the program's own pages may
    // reach commands: another page or frame could read the session through
    // the relay or write files.
    const char* page = webkit_web_view_get_uri(self->view_);
    GCharPtr text(page && is_app_uri(page) && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
    const std::string_view message = text ? std::string_view(text.get()) : std::string_view();
    if (!starts_with_key(message, self->key_)) {
        webkit_script_message_reply_return_error_message(reply, kRefusedText);
        return TRUE;
    }
    // The answer, or kAnswerLater, is made in the message's own context
    // while WebKit still holds it, and no reference to it is kept.
    const std::string answer = self->handle_message(std::string(message.substr(self->key_.size())));
    GObjectPtr<JSCValue> reply_value(jsc_value_new_string(jsc_value_get_context(value), answer.c_str()));
    webkit_script_message_reply_return_value(reply, reply_value.get());
    return TRUE;
}

template <class Context>
std::string Bridge::dispatch(const Registry<Context>& registry, Context& context,
                             std::string (*unknown_text)(std::string_view), BridgeCall call) {
    const Handler<Context>* handler = registry.find(call.name);
    if (!handler) return reply_envelope(fail(ErrorCode::UnknownCommand, unknown_text(call.name)));
    if (handler->mode == Mode::MainThread) return reply_envelope(run_command(*handler, context, call.args));
    if (call.call.empty()) return reply_envelope(fail(ErrorCode::Args, "malformed bridge message"));
    // The pool takes copyable jobs, so the owner travels in a shared
    // pointer; it still answers exactly once, or with Cancelled when the
    // last job holding it is dropped.
    auto owed = std::make_shared<PendingReply>(pending_reply(*this, std::move(call.call)));
    tasks_.post([handler, &context, args = std::move(call.args), owed]() mutable {
        answer(std::move(*owed), run_command(*handler, context, args));
    });
    return std::string(kAnswerLater);
}

std::string Bridge::handle_message(const std::string& text) {
    auto call = read_bridge_message(text);
    if (!call) return reply_envelope(call.error());
    if (call->kind == "shell") return dispatch(services_, shell_context_, unknown_service_text, std::move(*call));
    return dispatch(commands_, command_context_, unknown_command_text, std::move(*call));
}

void Bridge::serve_data(WebKitURISchemeRequest* request) {
    // Frames share the view and its scheme; only the top frame's page script
    // knows the key, so the key is what tells its requests from theirs.
    auto* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* sent = headers ? soup_message_headers_get_one(headers, kDataKeyHeader) : nullptr;
    const std::string_view method = webkit_uri_scheme_request_get_http_method(request);
    const bool allowed = webkit_uri_scheme_request_get_web_view(request) == view_ && shows_app_page(view_) &&
                         method == "GET" && sent && std::string_view(sent).size() == key_.size() &&
                         starts_with_key(sent, key_);
    if (allowed) {
        serve_data_request(request, command_context_, tasks_, main_thread_);
    } else {
        refuse_data_request(request);
    }
}

void Bridge::emit(const std::string& event, json payload) {
    auto piece = "[" + to_text(event) + "," + to_text(payload) + "]";
    // Live messages may outpace the page; the UI reloads on the latest one of
    // each kind, so a waiting one is replaced by a newer one of its kind, and
    // those beyond the live bound are dropped. Everything else never waits
    // behind them.
    if (event == kWsMessageEvent) {
        static_cast<void>(main_thread_.post_live_piece(live_message_kind(payload), std::move(piece)));
    } else {
        main_thread_.post_piece(std::move(piece));
    }
}

void Bridge::answer_later(std::string call, std::string envelope) {
    main_thread_.post([this, call = std::move(call), envelope = std::move(envelope)] { hand_answer(call, envelope); });
}

void Bridge::hand_answer(const std::string& call, const std::string& envelope) {
    call_page(view_, "window.__korvane && window.__korvane._answer(call, answer)",
              text_arguments({{"call", &call}, {"answer", &envelope}}));
}

}  // namespace kx::shell
