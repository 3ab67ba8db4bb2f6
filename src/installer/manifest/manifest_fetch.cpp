// Fetching the manifest over HTTPS. The stages of the request fail with their
// own prefixes: building the client, getting a response, the status, reading
// the body.
#include <string>
#include <string_view>

#include "core/net/https.hpp"
#include "core/net/status_text.hpp"
#include "installer/manifest/manifest.hpp"

namespace kx::installer {
namespace {

// A manifest is a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxManifestBytes = 1 << 20;

std::string status_text(long status) {
    std::string text = "manifest HTTP " + std::to_string(status);
    if (auto phrase = net::reason_phrase(status); !phrase.empty()) text.append(" ").append(phrase);
    return text;
}

std::string trim_manifest_text(std::string text) {
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::size_t start = 0;
    while (std::string_view(text).substr(start, kBom.size()) == kBom) start += kBom.size();
    static constexpr const char* kSpace = " \t\n\r\f\v";
    start = text.find_first_not_of(kSpace, start);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find_last_not_of(kSpace);
    return text.substr(start, end - start + 1);
}

}  // namespace

Result<std::string> fetch_manifest(const ReleaseSite& site, long timeout_seconds) {
    // Standard certificate validation, redirects followed as a browser would.
    auto client = net::HttpsClient::build({
        .url = site.downloads_base + "manifest.json",
        .trust = net::Trust::standard(site.trust_anchor_pem),
        .max_bytes = kMaxManifestBytes,
        .time_limit = std::chrono::seconds(timeout_seconds),
        .follow_redirects = true,
    });
    if (!client) return fail("build http client: " + client.error_text());
    auto response = client->perform();
    if (!response) return fail("fetch manifest: " + response.error_text());
    if (!response->is_success()) return fail(status_text(response->status));
    if (response->body_error) return fail("read manifest: " + *response->body_error);
    return trim_manifest_text(std::move(response->body));
}

}  // namespace kx::installer
