// The owners of libcurl's easy handles and header lists. Only the HTTPS
// module below this folder creates them.
#pragma once

#include <curl/curl.h>

#include "core/util/owned.hpp"

namespace kx::net {

using CurlPtr = util::Owned<CURL, curl_easy_cleanup>;
using CurlHeaders = util::Owned<curl_slist, curl_slist_free_all>;

// A fresh easy handle; null when libcurl cannot start. libcurl's global start
// is not thread-safe, so it runs once (a function-local static), before the
// first handle of any thread.
inline CurlPtr new_curl_handle() {
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return CurlPtr(started ? curl_easy_init() : nullptr);
}

}  // namespace kx::net
