#include "core/net/presented_certificate.hpp"

#include <string_view>

#include "core/net/curl_handle.hpp"
#include "core/net/https.hpp"

namespace kx::net {
namespace {

constexpr std::size_t kMaxCertificateBytes = 64 * 1024;

// libcurl's certificate list holds "Name:value" lines per certificate, the
// leaf first; its PEM text is the "Cert:" line.
std::optional<std::string> leaf_pem(const curl_certinfo* info) {
    if (info == nullptr || info->num_of_certs < 1) return std::nullopt;
    constexpr std::string_view kCertField = "Cert:";
    for (const curl_slist* line = info->certinfo[0]; line != nullptr; line = line->next) {
        std::string_view text(line->data);
        if (text.starts_with(kCertField)) return std::string(text.substr(kCertField.size()));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> presented_leaf_pem(CURL* curl) {
    curl_certinfo* info = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CERTINFO, &info) != CURLE_OK) return std::nullopt;
    auto pem = leaf_pem(info);
    if (!pem || pem->size() > kMaxCertificateBytes) return std::nullopt;
    return pem;
}

Result<std::string> fetch_presented_certificate(const std::string& url) {
    char error_text[CURL_ERROR_SIZE] = {};  // outlives the handle that writes into it
    CurlPtr curl = new_curl_handle();
    if (!curl) return fail("cannot create an HTTP client");
    const bool configured =
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str()) == CURLE_OK &&
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L) == CURLE_OK &&
        curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeout.count())) == CURLE_OK &&
        // Read, not trusted: the caller shows it and the administrator decides.
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 0L) == CURLE_OK &&
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 0L) == CURLE_OK &&
        curl_easy_setopt(curl.get(), CURLOPT_CERTINFO, 1L) == CURLE_OK &&
        curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text) == CURLE_OK;
    if (!configured) return fail("cannot create an HTTP client");
    if (CURLcode code = curl_easy_perform(curl.get()); code != CURLE_OK) {
        return fail(error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code));
    }
    auto pem = presented_leaf_pem(curl.get());
    if (!pem) return fail(kNoPresentedCertificateText);
    return *pem;
}

}  // namespace kx::net
