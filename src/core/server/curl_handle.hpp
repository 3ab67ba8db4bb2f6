// The owner of libcurl easy handles, shared by every HTTPS client of the
// program (server calls and the self-updater).
#pragma once

#include <curl/curl.h>

#include <memory>

namespace kx {

struct CurlEasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlPtr = std::unique_ptr<CURL, CurlEasyCleanup>;

// A fresh easy handle; null when libcurl cannot start. libcurl's global start
// is not thread-safe, so it runs once (a function-local static), before the
// first handle of any thread.
inline CurlPtr new_curl_handle() {
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return CurlPtr(started ? curl_easy_init() : nullptr);
}

}  // namespace kx
