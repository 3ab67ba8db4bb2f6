// Verifies and reads a release manifest as an installation does, with a
// fixed key (the public half of the test release signing key).
#include <string>

#include "installer/manifest/manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    static const std::string key = "NsqmYDgfjsdopbyH3+9+XK2/RFCNh+ygcahJN1wtHPs=";
    const std::string text(data, size);
    (void)kx::installer::verify_manifest(text, key);
    (void)kx::installer::pick_server_release(text);
    return 0;
}
