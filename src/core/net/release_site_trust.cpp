#include "core/net/release_site_trust.hpp"

#ifdef KORVANE_AUTOMATION
#include <cstdlib>
#include <fstream>
#include <cstddef>
#endif

namespace kx::net {

std::string release_site_test_anchor() {
#ifdef KORVANE_AUTOMATION
    // A certificate is a few kilobytes; more than this is not one.
    constexpr std::size_t kMaxAnchorBytes = 1 << 20;
    const char* file = std::getenv("KORVANE_TEST_RELEASE_CA");
    if (!file || !*file) return {};
    std::ifstream in(file, std::ios::binary);
    std::string pem(kMaxAnchorBytes + 1, '\0');
    in.read(pem.data(), static_cast<std::streamsize>(pem.size()));
    pem.resize(static_cast<std::size_t>(in.gcount()));
    return pem.size() <= kMaxAnchorBytes ? pem : std::string();
#else
    return {};
#endif
}

}  // namespace kx::net
