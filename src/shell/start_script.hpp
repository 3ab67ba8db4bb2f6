// Scripts the program adds to its own pages.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/app_origin.hpp"

namespace kx::shell {

// Runs `source` in the top frame of the program's own pages, before any script of theirs.
inline void add_start_script(WebKitUserContentManager* manager, const std::string& source) {
    const std::string allowed_pages = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allowed_pages.c_str(), nullptr};
    auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

}  // namespace kx::shell
