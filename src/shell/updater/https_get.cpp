#include "shell/updater/https_get.hpp"

#include <exception>

#include "core/server/curl_handle.hpp"

namespace kx::updater {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer slower than 1 byte per second for this long counts as stalled.
constexpr long kStallTimeoutSeconds = 60;

struct Transfer {
    const HttpsGet& request;
    CURL* curl;
    std::string body{};
    std::optional<std::uint64_t> announced{};
    bool started = false;
    std::string error{};  // set when the write callback stops the transfer
};

std::string too_large(std::size_t max_bytes) {
    return "the answer is larger than " + std::to_string(max_bytes) + " bytes";
}

// Checks the status and the announced length before the first byte is kept.
bool start(Transfer& t) {
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        t.error = "HTTP " + std::to_string(status);
        return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) t.announced = static_cast<std::uint64_t>(length);
    if (t.announced && *t.announced > t.request.max_bytes) {
        t.error = too_large(t.request.max_bytes);
        return false;
    }
    if (t.announced) t.body.reserve(*t.announced);
    t.started = true;
    if (t.request.on_start) t.request.on_start(t.announced);
    return true;
}

// libcurl's write callback; returning less than `length` stops the transfer.
size_t on_write(char* data, size_t /*always 1*/, size_t length, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    try {
        if (!t.started && !start(t)) return 0;
        if (length > t.request.max_bytes - t.body.size()) {
            t.error = too_large(t.request.max_bytes);
            return 0;
        }
        t.body.append(data, length);
        if (t.request.on_chunk) t.request.on_chunk(length);
        return length;
    } catch (const std::exception& e) {
        t.error = e.what();
        return 0;
    }
}

}  // namespace

Result<std::string> https_get(const HttpsGet& request) {
    CurlPtr curl = new_curl_handle();
    if (!curl) return fail("the HTTP library could not start");
    char curl_error[CURL_ERROR_SIZE] = "";
    Transfer transfer{request, curl.get()};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl's CA folder (the system store) stays in use beside this file.
    if (!request.extra_ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.extra_ca_file.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curl_error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

    CURLcode code = curl_easy_perform(c);
    if (!transfer.error.empty()) return fail(transfer.error);
    if (code != CURLE_OK) return fail(curl_error[0] ? curl_error : curl_easy_strerror(code));
    // An empty body never reaches the write callback.
    if (!transfer.started && !start(transfer)) return fail(transfer.error);
    if (transfer.announced && *transfer.announced != transfer.body.size())
        return fail("received " + std::to_string(transfer.body.size()) + " of " + std::to_string(*transfer.announced) +
                    " bytes");
    return std::move(transfer.body);
}

}  // namespace kx::updater
