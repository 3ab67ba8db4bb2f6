#include "core/server/http_client.hpp"

#include <memory>

#include "core/server/curl_handle.hpp"
#include "core/server/pinned_certificate.hpp"

namespace kx::server {

namespace {

struct CurlSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaders = std::unique_ptr<curl_slist, CurlSlistFree>;

size_t append_body(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

Status add_header(CurlHeaders& headers, const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (!grown) return fail("out of memory");
    static_cast<void>(headers.release());  // the same list, now headed by `grown`
    headers.reset(grown);
    return {};
}

// With a pin, that certificate is the only trust anchor (no system store) and
// the host name is not compared; without one, any certificate is accepted.
Status configure_trust(CURL* curl, const std::optional<std::string>& pin) {
    if (!pin) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        return {};
    }
    if (auto parsed = parse_pinned_certificate(*pin); !parsed) return parsed.error();
    curl_blob blob{const_cast<char*>(pin->data()), pin->size(), CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    return {};
}

void configure_method(CURL* curl, const HttpRequest& request) {
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.json_body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json_body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.json_body->data());
    }
}

Result<CurlHeaders> build_headers(const HttpRequest& request) {
    CurlHeaders headers;
    if (request.authorization) {
        if (auto added = add_header(headers, "Authorization: " + *request.authorization); !added) return added.error();
    }
    if (request.json_body) {
        if (auto added = add_header(headers, "Content-Type: application/json"); !added) return added.error();
    }
    return headers;
}

}  // namespace

Result<HttpResponse> send_request(const HttpRequest& request, const std::optional<std::string>& pin) {
    CurlPtr curl = new_curl_handle();
    if (!curl) return fail("cannot create an HTTP client");

    char error_text[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl.get(), CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::chrono::milliseconds(kRequestTimeout).count()));
    curl_easy_setopt(curl.get(), CURLOPT_MAXCONNECTS, kMaxIdleConnectionsPerHost);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &response.body);
    if (auto trusted = configure_trust(curl.get(), pin); !trusted) return trusted.error();
    configure_method(curl.get(), request);
    auto headers = build_headers(request);
    if (!headers) return headers.error();
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers->get());

    CURLcode code = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    if (code == CURLE_OK) return response;

    std::string transport_error = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    if (response.status == 0) return fail(std::move(transport_error));
    response.body_error = std::move(transport_error);
    response.body.clear();
    return response;
}

}  // namespace kx::server
