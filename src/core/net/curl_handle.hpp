// The owners of libcurl's easy handles and header lists. Only the HTTPS
// module below this folder creates them.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace kx::net {

// Frees a libcurl object with the function libcurl has for its kind.
template <auto free_function>
struct CurlFree {
    template <class T>
    void operator()(T* object) const {
        free_function(object);
    }
};
using CurlPtr = std::unique_ptr<CURL, CurlFree<curl_easy_cleanup>>;
using CurlHeaders = std::unique_ptr<curl_slist, CurlFree<curl_slist_free_all>>;

// A fresh easy handle; null when libcurl cannot start. libcurl's global start
// is not thread-safe, so it runs once (a function-local static), before the
// first handle of any thread.
inline CurlPtr new_curl_handle() {
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return CurlPtr(started ? curl_easy_init() : nullptr);
}

}  // namespace kx::net
