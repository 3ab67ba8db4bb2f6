// Fetching the manifest over HTTPS with libcurl. The stages of the request
// fail with their own prefixes: building the client, getting a response,
// the status, reading the body.
#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/server/curl_handle.hpp"
#include "core/server/status_text.hpp"
#include "installer/manifest/manifest.hpp"

namespace kx::installer {
namespace {

// A manifest is a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxManifestBytes = 1 << 20;
constexpr long kMaxRedirects = 10;

struct Body {
    std::string text;
    bool too_large = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body->text.size() + n > kMaxManifestBytes) {
        body->too_large = true;
        return 0;  // aborts the transfer
    }
    body->text.append(data, n);
    return n;
}

std::string status_text(long status) {
    std::string text = "manifest HTTP " + std::to_string(status);
    if (auto phrase = server::reason_phrase(status); !phrase.empty()) text.append(" ").append(phrase);
    return text;
}

// Standard certificate validation; a site with its own trust anchor (a test
// site) is checked against that certificate alone.
Result<CurlPtr> build_client(const ReleaseSite& site, long timeout_seconds, Body& body) {
    CurlPtr curl = new_curl_handle();
    if (!curl) return fail("build http client: cannot create a curl handle");
    const std::string url = site.downloads_base + "manifest.json";
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(curl.get(), option, value);
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_TIMEOUT, timeout_seconds);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_WRITEFUNCTION, &append_body);
    set(CURLOPT_WRITEDATA, &body);
    if (!site.trust_anchor_pem.empty()) {
        curl_blob anchor{const_cast<char*>(site.trust_anchor_pem.data()), site.trust_anchor_pem.size(), CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &anchor);
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    if (rc != CURLE_OK) return fail(std::string("build http client: ") + curl_easy_strerror(rc));
    return curl;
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
    Body body;
    auto curl = build_client(site, timeout_seconds, body);
    if (!curl) return curl.error();
    char error_buffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl->get(), CURLOPT_ERRORBUFFER, error_buffer);
    const CURLcode rc = curl_easy_perform(curl->get());
    long status = 0;
    curl_easy_getinfo(curl->get(), CURLINFO_RESPONSE_CODE, &status);
    const std::string cause = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(rc);
    if (status == 0) return fail("fetch manifest: " + cause);
    if (status < 200 || status > 299) return fail(status_text(status));
    if (body.too_large) return fail("read manifest: body larger than " + std::to_string(kMaxManifestBytes) + " bytes");
    if (rc != CURLE_OK) return fail("read manifest: " + cause);
    return trim_manifest_text(std::move(body.text));
}

}  // namespace kx::installer
