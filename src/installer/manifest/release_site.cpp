#include "installer/manifest/release_site.hpp"

#include "build_settings.hpp"

#ifdef KORVANE_AUTOMATION
#include <cstdlib>
#include <fstream>
#include <sstream>
#endif

namespace kx::installer {

#ifdef KORVANE_AUTOMATION
namespace {

// Test builds only: the end-to-end tests serve the release site with a
// self-signed certificate and name its PEM file here. Release builds always
// trust the system store.
std::string test_trust_anchor() {
    const char* file = std::getenv("KORVANE_TEST_RELEASE_CA");
    if (!file || !*file) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace
#endif

ReleaseSite vendor_release_site() {
#ifdef KORVANE_AUTOMATION
    return ReleaseSite{kx::build::release_downloads_base, kx::build::release_signing_key, test_trust_anchor()};
#else
    return ReleaseSite{kx::build::release_downloads_base, kx::build::release_signing_key, {}};
#endif
}

}  // namespace kx::installer
