// The vendor's signed release manifest: fetching it, checking its Ed25519
// signature over the canonical JSON form, and picking out the server build.
#pragma once

#include <string>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"
#include "installer/manifest/release_site.hpp"

namespace kx::installer {

struct ServerRelease {
    std::string version;
    std::string sha256;  // 64 hexadecimal digits, either case
    std::string url;
};

// GETs "<base>manifest.json" and returns its text without leading byte-order
// marks and surrounding white space.
Result<std::string> fetch_manifest(const ReleaseSite& site, long timeout_seconds);

// Checks the manifest's "signature" against `signing_key` (Base64).
Status verify_manifest(const std::string& text, const std::string& signing_key);

// The bytes the vendor signs: `value` written compactly with every object's
// members in ascending byte order of their names.
std::string canonical_json(const Json& value);

Result<ServerRelease> pick_server_release(const std::string& text);

// The manifest stage of an installation: fetch, verify, pick; every error
// reads "manifest verification failed: …".
Result<ServerRelease> load_server_release(const ReleaseSite& site);

// The whole verified manifest, signature members included, for the agent
// downloads view.
Result<Json> load_downloads_manifest(const ReleaseSite& site);

}  // namespace kx::installer
