#include "core/net/https.hpp"

#include <exception>

#include <openssl/ssl.h>

#include "core/net/pinned_certificate.hpp"
#include "core/net/presented_certificate.hpp"

namespace kx::net {
namespace {

// Sets options until libcurl refuses one; the first refusal is the error.
class Options {
public:
    explicit Options(CURL* curl) : curl_(curl) {}

    template <class T>
    void operator()(CURLoption option, T value) {
        if (code_ == CURLE_OK) code_ = curl_easy_setopt(curl_, option, value);
    }
    Status status() const { return code_ == CURLE_OK ? Status{} : Status(fail(curl_easy_strerror(code_))); }

private:
    CURL* curl_;
    CURLcode code_ = CURLE_OK;
};

long milliseconds(std::chrono::seconds duration) {
    return static_cast<long>(std::chrono::milliseconds(duration).count());
}

// `pem` is the only trust anchor: neither the system's bundle nor its folder
// is consulted.
void trust_only(Options& set, const std::string& pem) {
    curl_blob anchor{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
    set(CURLOPT_CAINFO_BLOB, &anchor);
    set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
}

// Called by libcurl for the TLS context of each new connection: the pin's
// parsed store replaces the empty one libcurl made (it was given no CA text,
// file or folder), so a full handshake verifies the peer against the pin
// alone without parsing the pin again.
CURLcode use_pinned_store(CURL*, void* ssl_ctx, void* store) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(store));
    return CURLE_OK;
}

// `anchor` keeps the pin's store alive until the exchange is over.
Status configure_trust(Options& set, const Trust& trust, X509StorePtr& anchor) {
    switch (trust.kind) {
        case Trust::Kind::Pinned: {
            auto store = pinned_trust_store(trust.anchor_pem);
            if (!store) return store.error();
            anchor = std::move(*store);
            if (anchor) {
                set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
                set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
                set(CURLOPT_SSL_CTX_FUNCTION, &use_pinned_store);
                set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(anchor.get()));
            } else {
                trust_only(set, trust.anchor_pem);
            }
            set(CURLOPT_SSL_VERIFYPEER, 1L);
            set(CURLOPT_SSL_VERIFYHOST, 0L);
            return {};
        }
        case Trust::Kind::AnyCertificate:
            set(CURLOPT_SSL_VERIFYPEER, 0L);
            set(CURLOPT_SSL_VERIFYHOST, 0L);
            return {};
        case Trust::Kind::Standard:
            if (!trust.anchor_pem.empty()) trust_only(set, trust.anchor_pem);
            set(CURLOPT_SSL_VERIFYPEER, 1L);
            set(CURLOPT_SSL_VERIFYHOST, 2L);
            return {};
    }
    return fail("unknown trust rule");
}

void configure_method(Options& set, const HttpsRequest& request) {
    if (request.method == "GET") {
        set(CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        set(CURLOPT_POST, 1L);
    } else {
        set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.body || request.method == "POST") {
        // A POST without a body sends an empty one rather than reading standard input.
        const std::string body = request.body.value_or("");
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        set(CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
}

Result<CurlHeaders> build_headers(const std::vector<std::string>& lines) {
    CurlHeaders headers;
    for (const auto& line : lines) {
        // A line break would end the header and start another one.
        if (line.find_first_of("\r\n") != std::string::npos) return fail("a header value holds a line break");
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (!grown) return fail("out of memory");
        static_cast<void>(headers.release());  // the same list, now headed by `grown`
        headers.reset(grown);
    }
    return headers;
}

std::string too_large(std::size_t max_bytes) {
    return "the answer is larger than " + std::to_string(max_bytes) + " bytes";
}

// What one perform() call knows while libcurl delivers the body.
struct Transfer {
    const HttpsRequest& request;
    CURL* curl;
    HttpsResponse response{};
    std::optional<std::uint64_t> announced{};
    bool started = false;
    std::optional<std::string> stopped{};  // why the write callback stopped the transfer
};

// The head of the final answer is in: checks the announced length before the
// first byte is kept, then tells the caller.
Status start(Transfer& t) {
    t.started = true;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.response.status);
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) t.announced = static_cast<std::uint64_t>(length);
    const char* content_type = nullptr;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_TYPE, &content_type);
    if (content_type) t.response.content_type = content_type;
    if (t.announced && *t.announced > t.request.max_bytes) return fail(too_large(t.request.max_bytes));
    if (t.request.on_head) {
        if (auto go_on = t.request.on_head(t.response.status, t.announced); !go_on) return go_on;
    }
    if (t.announced) t.response.body.reserve(*t.announced);
    return {};
}

std::size_t stop(Transfer& t, std::string why) {
    t.stopped = std::move(why);
    return 0;  // less than offered: libcurl ends the transfer
}

std::size_t on_write(char* data, std::size_t /*always 1*/, std::size_t length, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    try {
        if (!t.started) {
            if (auto started = start(t); !started) return stop(t, started.error_text());
        }
        if (length > t.request.max_bytes - t.response.body.size()) return stop(t, too_large(t.request.max_bytes));
        t.response.body.append(data, length);
        if (t.request.on_chunk) t.request.on_chunk(length);
        return length;
    } catch (const std::exception& e) {
        return stop(t, e.what());
    }
}

HttpsResponse with_body_error(HttpsResponse response, std::string error) {
    response.body.clear();
    response.body_error = std::move(error);
    return response;
}

}  // namespace

Result<HttpsClient> HttpsClient::build(HttpsRequest request) {
    LentHandle curl = lend_handle(request.url, request.trust);
    if (!curl) return fail("cannot create an HTTP client");
    Options set(curl.get());
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, request.allow_plain_http ? "http,https" : "https");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, milliseconds(kConnectTimeout));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(kStallTimeout.count()));
    set(CURLOPT_MAXCONNECTS, kMaxIdleConnections);
    if (request.time_limit) set(CURLOPT_TIMEOUT_MS, milliseconds(*request.time_limit));
    if (request.follow_redirects) {
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    if (request.connect_only) {
        set(CURLOPT_CONNECT_ONLY, 1L);
        curl.keep_out_of_pool();
    }
    if (request.read_presented_certificate) {
        set(CURLOPT_FRESH_CONNECT, 1L);
        set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
        set(CURLOPT_CERTINFO, 1L);
    }
    X509StorePtr anchor;
    if (auto trusted = configure_trust(set, request.trust, anchor); !trusted) return trusted.error();
    configure_method(set, request);
    auto headers = build_headers(request.headers);
    if (!headers) return headers.error();
    set(CURLOPT_HTTPHEADER, headers->get());
    if (auto configured = set.status(); !configured) return configured.error();
    return HttpsClient(std::move(curl), std::move(*headers), std::move(anchor), std::move(request));
}

Result<HttpsResponse> HttpsClient::perform() {
    char error_text[CURL_ERROR_SIZE] = {};
    Transfer transfer{request_, curl_.get()};
    CURL* curl = curl_.get();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Both point into this call's frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));

    HttpsResponse& response = transfer.response;
    response.status = status;
    if (request_.read_presented_certificate) response.presented_certificate = presented_leaf_pem(curl);
    if (transfer.stopped) return with_body_error(std::move(response), std::move(*transfer.stopped));
    if (code != CURLE_OK) {
        std::string cause = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
        if (status == 0) return fail(std::move(cause));
        return with_body_error(std::move(response), std::move(cause));
    }
    // An empty body never reaches the write callback.
    if (!transfer.started) {
        if (auto started = start(transfer); !started) return with_body_error(std::move(response), started.error_text());
    }
    if (transfer.announced && *transfer.announced != response.body.size()) {
        return with_body_error(std::move(response), "received " + std::to_string(response.body.size()) + " of " +
                                                        std::to_string(*transfer.announced) + " bytes");
    }
    return std::move(response);
}

Result<HttpsResponse> https_exchange(HttpsRequest request) {
    auto client = HttpsClient::build(std::move(request));
    if (!client) return client.error();
    return client->perform();
}

}  // namespace kx::net
