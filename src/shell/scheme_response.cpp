#include "shell/scheme_response.hpp"

#include <utility>

#include "core/app/glib_ptr.hpp"

namespace kx::shell {

namespace {

// What the UI's pages may load and run: their own files only, images also
// from data and blob addresses (screenshots arrive as data addresses), no
// inline or evaluated script, nothing from another origin, no plugins. Inline
// styles stay allowed: libraries of the UI insert style elements.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "font-src 'self'; connect-src 'self'; frame-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'";

}  // namespace

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                           std::string body) {
    const auto size = static_cast<gint64>(body.size());
    auto* owned = new std::string(std::move(body));
    GBytesPtr bytes(g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status),
                                          soup_status_get_phrase(static_cast<guint>(status)));
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
    soup_message_headers_replace(headers, "Content-Security-Policy", kContentSecurityPolicy);
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace kx::shell
