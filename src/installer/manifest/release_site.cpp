/*
 * Combines the build's download folder and signing key with the trust anchor that the net code
 * supplies.
 */
#include "installer/manifest/release_site.hpp"

#include "build_settings.hpp"
#include "core/net/release_site_trust.hpp"

namespace kx::installer {

ReleaseSite vendor_release_site() {
    return ReleaseSite{kx::build::release_downloads_base, kx::build::release_signing_key,
                       net::release_site_test_anchor()};
}

}  // namespace kx::installer
