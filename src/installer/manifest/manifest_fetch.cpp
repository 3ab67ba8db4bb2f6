// Fetching the manifest over HTTPS with libcurl. The stages of the request
// fail with their own prefixes: building the client, getting a response,
// the status, reading the body.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "installer/manifest/manifest.hpp"

namespace kx::installer {
namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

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

// The standard reason phrases of the IANA status code registry.
std::string_view reason_phrase(long status) {
    switch (status) {
        case 100: return "Continue";
        case 101: return "Switching Protocols";
        case 102: return "Processing";
        case 103: return "Early Hints";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 203: return "Non-Authoritative Information";
        case 204: return "No Content";
        case 205: return "Reset Content";
        case 206: return "Partial Content";
        case 207: return "Multi-Status";
        case 208: return "Already Reported";
        case 226: return "IM Used";
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 305: return "Use Proxy";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 418: return "I'm a teapot";
        case 421: return "Misdirected Request";
        case 422: return "Unprocessable Entity";
        case 423: return "Locked";
        case 424: return "Failed Dependency";
        case 425: return "Too Early";
        case 426: return "Upgrade Required";
        case 428: return "Precondition Required";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 451: return "Unavailable For Legal Reasons";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        case 506: return "Variant Also Negotiates";
        case 507: return "Insufficient Storage";
        case 508: return "Loop Detected";
        case 510: return "Not Extended";
        case 511: return "Network Authentication Required";
        default: return "";
    }
}

std::string status_text(long status) {
    std::string text = "manifest HTTP " + std::to_string(status);
    if (auto phrase = reason_phrase(status); !phrase.empty()) text.append(" ").append(phrase);
    return text;
}

// Standard certificate validation; a site with its own trust anchor (a test
// site) is checked against that certificate alone.
Result<CurlHandle> build_client(const ReleaseSite& site, long timeout_seconds, Body& body) {
    static std::once_flag global_init;
    std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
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
