#include "core/net/presented_certificate.hpp"

#include <string_view>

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
    // Read, not trusted: the caller shows it and the administrator decides.
    auto response = https_exchange({.url = url,
                                    .trust = Trust::any_certificate(),
                                    .max_bytes = kMaxCertificateBytes,
                                    .read_presented_certificate = true,
                                    .connect_only = true});
    if (!response) return response.error();
    if (!response->presented_certificate) return fail(kNoPresentedCertificateText);
    return std::move(*response->presented_certificate);
}

}  // namespace kx::net
