/*
 * Lets an address out to the default application only if it starts with one of four schemes.
 */
#include "shell/services/link_services.hpp"

#include <cstring>

namespace kx::shell {

bool is_external_address(const std::string& uri) {
    for (const char* scheme : {"http://", "https://", "mailto:", "tel:"}) {
        // Compares only the scheme's length: "MAILTO:x" matches on its first 7 characters.
        if (g_ascii_strncasecmp(uri.c_str(), scheme, std::strlen(scheme)) == 0) return true;
    }
    return false;
}

Result<void> open_link(ShellContext& ctx, std::string url) {
    if (!is_external_address(url)) return fail("address not allowed: " + url);
    return ctx.opener.open_uri(url);
}

}  // namespace kx::shell
