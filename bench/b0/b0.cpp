// The floor the program is measured against: a GTK 3 window holding one
// WebKitGTK 4.1 view, a secure custom scheme serving one page and a 1 MiB
// asset from memory, and script message handlers that answer at once. It
// draws the way the program does on the same machine (with or without
// accelerated compositing, by the program's own rule). It
// offers the page the same window.__korvane.invoke shape as the program, so
// that one driver runs both. Handlers, each a way a bridge can be built:
//   echo       reply-style message, the text returned as it came
//   echo_json  the same with JSON parsed and written again on both sides
//   echo_idle  reply-style, the reply sent from the next main-loop turn
//   post       plain message; the answer goes back with evaluate_javascript
//   flood      plain message "N": N scripts evaluated back to back, each
//              calling window.__b0_tick(i)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "shell/rendering_policy.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The scheme in kStartPage has to match kScheme, or the start page would never reach serve(). The
// "app" host is not checked there; only the path selects what is sent.
constexpr const char* kScheme = "b0";
constexpr const char* kStartPage = "b0://app/index.html";

const char* kPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>B0</title>
<style>body{margin:0;font:14px sans-serif;background:#111;color:#eee}main{padding:24px}</style>
</head><body><main id="first-screen">B0</main></body></html>
)HTML";

// Injected at document start, like the program's page script.
const char* kPageScript = R"JS(
(() => {
  const handlers = window.webkit.messageHandlers;
  const waiting = new Map();
  let next = 0;
  window.__b0_answer = (id, text) => { const resolve = waiting.get(id); waiting.delete(id); resolve(text); };
  window.__b0_ticks = 0;
  window.__b0_tick = () => {
    const now = performance.now();
    if (window.__b0_ticks++ === 0) window.__b0_first = now;
    window.__b0_last = now;
  };
  const invoke = (name, args) => {
    const text = JSON.stringify({ name, args: args ?? {} });
    switch (name) {
      case 'echo': case 'echo_idle': return handlers[name].postMessage(text);
      case 'echo_json': return handlers.echo_json.postMessage(text).then((reply) => JSON.parse(reply));
      case 'post': return new Promise((resolve) => { const id = next++; waiting.set(id, resolve); handlers.post.postMessage(id + ':' + text); });
      case 'flood': handlers.flood.postMessage(String(args.count)); return Promise.resolve(null);
      default: return Promise.reject('unknown handler ' + name);
    }
  };
  Object.defineProperty(window, '__korvane', { value: Object.freeze({ invoke }) });
})();
)JS";

// Builds the asset once at startup. B0_ASSET_BYTES is read as a decimal number and text that holds
// none gives an empty asset; when the variable is unset the size is 1 << 20 = 1048576 bytes.
std::string asset_bytes() {
    const char* size = std::getenv("B0_ASSET_BYTES");
    const std::size_t n = size ? std::strtoull(size, nullptr, 10) : std::size_t{1} << 20;
    std::string bytes(n, '\0');
    // The alphabet repeats every 26 bytes, so byte 25 is 'z' and byte 26 is 'a' again: the
    // contents are predictable at any size.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Answers each request on the custom scheme by its path alone. asset_ptr is the string that main()
// registered, and it must outlive every stream made here because the stream only points into it.
void serve(WebKitURISchemeRequest* request, gpointer asset_ptr) {
    const auto* asset = static_cast<const std::string*>(asset_ptr);
    const std::string path = webkit_uri_scheme_request_get_path(request);
    const bool page = path == "/index.html";
    const bool found = page || path == "/asset.bin";
    const char* data = page ? kPage : found ? asset->data() : "Not Found";
    // The size goes to both the stream and the response, so it must agree with the data chosen
    // above; 9 is the length of "Not Found".
    const gsize size = page ? std::strlen(kPage) : found ? asset->size() : 9;
    // Static data, not copied: the page and the asset live as long as the program.
    GInputStream* stream = g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_status(response, found ? 200 : 404, nullptr);
    webkit_uri_scheme_response_set_content_type(response, page ? "text/html" : "application/octet-stream");
    webkit_uri_scheme_request_finish_with_response(request, response);
    // These drop only the references created here; the request holds its own for as long as it is
    // still sending.
    g_object_unref(response);
    g_object_unref(stream);
}

void reply_with(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
}

// The text stays a JavaScript string all the way, with no JSON work on this side. It is freed only
// after reply_with() has made its own JSC value from it.
gboolean on_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    char* text = jsc_value_to_string(value);
    reply_with(reply, jsc_value_get_context(value), text);
    g_free(text);
    return TRUE;
}

gboolean on_echo_json(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    char* text = jsc_value_to_string(value);
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so the answer below carries a null value instead of throwing through WebKit's C callback.
    const auto message = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
    // Pairs that start with a string make this an object, not an array. A message
    // {"name":"echo_json","args":{"n":1}} is answered with {"ok":true,"value":{"n":1}}, which the
    // page script parses again.
    const nlohmann::json answer{{"ok", true},
                                {"value", message.is_object() ? message.value("args", nlohmann::json()) : nullptr}};
    reply_with(reply, jsc_value_get_context(value), answer.dump());
    return TRUE;
}

// Carries one reply from on_echo_idle to its main-loop callback. It owns a reference to the reply
// and one to the context, and the callback gives both back before deleting it.
struct Deferred {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string text;
};

gboolean on_echo_idle(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    char* text = jsc_value_to_string(value);
    // The handler returns before the answer is sent, so the reply and the context need references
    // of their own, and the text is copied because the original is freed next.
    auto* deferred = new Deferred{webkit_script_message_reply_ref(reply),
                                  JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), text};
    g_free(text);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* d = static_cast<Deferred*>(data);
            reply_with(d->reply, d->context, d->text);
            webkit_script_message_reply_unref(d->reply);
            g_object_unref(d->context);
            delete d;
            // Removing the source makes it run once; a second run would use the deleted Deferred.
            return G_SOURCE_REMOVE;
        },
        deferred, nullptr);
    return TRUE;
}

// Splits "id:text" and sends the text back under the same id, which the page uses to find the
// waiting promise. For 7:{"name":"post","args":{}} the script is
// window.__b0_answer(7,"{\"name\":\"post\",\"args\":{}}").
void on_post(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const std::string message(text);
    g_free(text);
    // The first colon is the separator, since the id is only digits while the JSON after it has
    // colons of its own.
    const auto colon = message.find(':');
    // Dumping the text as a JSON string adds the quotes and escapes that make it one JavaScript
    // string literal, so the promise resolves to text, not to an object.
    const std::string script =
        "window.__b0_answer(" + message.substr(0, colon) + "," + nlohmann::json(message.substr(colon + 1)).dump() + ")";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// "3" evaluates ticks 0, 1 and 2 without waiting for any of them to finish; zero or a negative
// count evaluates none. The page's promise resolves without waiting for the ticks, so completion
// shows in window.__b0_ticks, which keeps counting across floods unless the page's side resets it.
void on_flood(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const long count = std::strtol(text, nullptr, 10);
    g_free(text);
    for (long i = 0; i < count; ++i) {
        const std::string script = "window.__b0_tick(" + std::to_string(i) + ")";
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
    }
}

// Automation gets the one existing view; no second window is opened for it.
WebKitWebView* on_create_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

// Runs when a WebDriver session begins. The session asks for its view through "create-web-view",
// so that signal has to be connected here.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "b0");
    webkit_application_info_set_version(info, 1, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_view), view);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    // Static because serve() hands out pointers into it with no copy.
    static const std::string asset = asset_bytes();
    const char* automation_env = std::getenv("KORVANE_AUTOMATION");
    // Only the exact value "1" turns automation on.
    const bool automation = automation_env && std::strcmp(automation_env, "1") == 0;

    WebKitWebContext* context = webkit_web_context_new();
    // The callback data must be a non-const pointer, hence the cast; serve() turns it back into a
    // const string and only reads it.
    webkit_web_context_register_uri_scheme(context, kScheme, serve, const_cast<std::string*>(&asset), nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), kScheme);
    webkit_web_context_set_automation_allowed(context, automation);

    // Both properties can be set only at construction, so the view is made with g_object_new.
    WebKitWebView* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", automation, nullptr));
    if (automation) g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
    kx::shell::apply_rendering_policy(webkit_web_view_get_settings(view));

    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    WebKitUserScript* script = webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    // The part after "::" is the handler name the page posts to. The signals are connected before
    // the names are registered, so no message can arrive with nobody listening.
    g_signal_connect(manager, "script-message-with-reply-received::echo", G_CALLBACK(on_echo), nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::echo_json", G_CALLBACK(on_echo_json), nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::echo_idle", G_CALLBACK(on_echo_idle), nullptr);
    g_signal_connect(manager, "script-message-received::post", G_CALLBACK(on_post), view);
    g_signal_connect(manager, "script-message-received::flood", G_CALLBACK(on_flood), view);
    // Registered with reply, postMessage returns a promise that the handler settles. The plain
    // handlers below give the page no such promise, which is why "post" carries its own ids.
    for (const char* name : {"echo", "echo_json", "echo_idle"})
        webkit_user_content_manager_register_script_message_handler_with_reply(manager, name, nullptr);
    for (const char* name : {"post", "flood"})
        webkit_user_content_manager_register_script_message_handler(manager, name);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "B0");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // Swapped, so the window rather than the view is passed to gtk_widget_destroy. A page that
    // closes itself thus destroys the window, which in turn ends gtk_main.
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
    // Loading comes after the scheme, the script and the handlers are in place, because the
    // injected script looks up window.webkit.messageHandlers as soon as the document starts.
    webkit_web_view_load_uri(view, kStartPage);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
