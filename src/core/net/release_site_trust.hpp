// The vendor's release site (server manifest, console update feed and
// packages) is trusted through the system's certificate store.
#pragma once

#include <string>

namespace kx::net {

// Empty in release builds: the system store alone. Test builds serve a local
// release site with a self-signed certificate and name its PEM file in
// KORVANE_TEST_RELEASE_CA; that certificate is then the site's only anchor.
std::string release_site_test_anchor();

}  // namespace kx::net
