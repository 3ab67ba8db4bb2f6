// Signature check and reading of the release manifest.
#include "installer/manifest/manifest.hpp"

#include <sodium.h>

#include <string_view>
#include <vector>

#include "core/app/bounded_json.hpp"
#include "core/util/base64.hpp"

namespace kx::installer {
namespace {

// `prefix` + the parser's message ("manifest parse: …" or "parse manifest: …").
Result<Json> parse_json(const std::string& text, const std::string& prefix) {
    auto parsed = parse_bounded_json(text);
    if (!parsed) return fail(prefix + parsed.error_text());
    return parsed;
}

// Standard Base64 with canonical padding; `what` names the value in errors
// ("signature", "pubkey").
Result<std::vector<unsigned char>> decode_value(const std::string& text, std::string_view what,
                                                std::size_t expected_length) {
    std::vector<unsigned char> bytes(util::max_decoded_size(text.size()));
    auto decoded = util::decode_base64_into(text, bytes);
    if (!decoded) return fail("bad " + std::string(what) + " b64: invalid standard Base64 text");
    const std::size_t length = *decoded;
    if (length != expected_length) {
        return fail(std::string(what) + " not " + std::to_string(expected_length) + " bytes (got " +
                    std::to_string(length) + ")");
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::string canonical_json(const Json& value) {
    // nlohmann's objects keep their members sorted by name (std::string
    // ordering compares bytes as unsigned), and its compact writer escapes
    // exactly \" \\ \b \f \n \r \t and \u00xx (lower case) for the other
    // control characters, leaving "/" and non-ASCII text as they are.
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

Status verify_manifest(const std::string& text, const std::string& signing_key) {
    auto parsed = parse_json(text, "manifest parse: ");
    if (!parsed) return parsed.error();
    Json& manifest = *parsed;
    if (!manifest.is_object() || !manifest.contains("signature") || !manifest["signature"].is_string()) {
        return fail("manifest has no signature");
    }
    auto signature = decode_value(manifest["signature"].get<std::string>(), "signature", crypto_sign_BYTES);
    if (!signature) return signature.error();
    auto key = decode_value(signing_key, "pubkey", crypto_sign_PUBLICKEYBYTES);
    if (!key) return key.error();
    if (sodium_init() < 0) return fail("bad pubkey: the cryptography library cannot start");
    if (crypto_core_ed25519_is_valid_point(key->data()) != 1) {
        return fail("bad pubkey: not a valid Ed25519 point");
    }
    manifest.erase("signature");
    manifest.erase("signature_alg");
    std::string signed_bytes;
    try {
        signed_bytes = canonical_json(manifest);
    } catch (const Json::exception&) {
        return fail("manifest signature mismatch");
    }
    if (crypto_sign_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(signed_bytes.data()),
                                    signed_bytes.size(), key->data()) != 0) {
        return fail("manifest signature mismatch");
    }
    return {};
}

// Checks the structure only. Call it after verify_manifest() has accepted the same text.
Result<ServerRelease> pick_server_release(const std::string& text) {
    auto parsed = parse_json(text, "manifest parse: ");
    if (!parsed) return parsed.error();
    const Json& manifest = *parsed;
    // Points into `parsed`, so member() returns copies of the strings.
    const Json* entry = nullptr;
    if (manifest.is_object() && manifest.contains("server") && manifest["server"].is_object() &&
        manifest["server"].contains("linux-x64")) {
        entry = &manifest["server"]["linux-x64"];
    }
    if (entry == nullptr) return fail("manifest missing server.linux-x64 entry — run product-release.bat first?");
    auto member = [entry](const char* name) -> Result<std::string> {
        if (!entry->is_object() || !entry->contains(name) || !(*entry)[name].is_string()) {
            return fail(std::string("server.linux-x64.") + name + " missing");
        }
        return (*entry)[name].get<std::string>();
    };
    auto version = member("version");
    if (!version) return version.error();
    auto sha256 = member("sha256");
    if (!sha256) return sha256.error();
    auto url = member("url");
    if (!url) return url.error();
    // A SHA-256 digest has 32 bytes, or 64 hex digits. Only the length is tested here; text that
    // is not hex fails later, when it is compared with the digest of the download.
    if (sha256->size() != 64) {
        return fail("server.linux-x64.sha256 invalid length " + std::to_string(sha256->size()));
    }
    return ServerRelease{std::move(*version), std::move(*sha256), std::move(*url)};
}

Result<ServerRelease> load_server_release(const ReleaseSite& site) {
    constexpr long kInstallTimeoutSeconds = 15;
    static const std::string kPrefix = "manifest verification failed: ";
    auto text = fetch_manifest(site, kInstallTimeoutSeconds);
    if (!text) return fail(kPrefix + text.error_text());
    // Nothing is picked from the text before this check passes. The prefixes add up, as in
    // "manifest verification failed: manifest signature invalid: manifest has no signature".
    if (auto verified = verify_manifest(*text, site.signing_key); !verified) {
        return fail(kPrefix + "manifest signature invalid: " + verified.error_text());
    }
    auto release = pick_server_release(*text);
    if (!release) return fail(kPrefix + release.error_text());
    return release;
}

Result<Json> load_downloads_manifest(const ReleaseSite& site) {
    constexpr long kDownloadsTimeoutSeconds = 10;
    auto text = fetch_manifest(site, kDownloadsTimeoutSeconds);
    if (!text) return text.error();
    if (auto verified = verify_manifest(*text, site.signing_key); !verified) {
        return fail("manifest signature invalid: " + verified.error_text());
    }
    // Parses the text again, because verify_manifest() removes the signature members only from its
    // own copy; the caller gets the manifest with them still in it.
    return parse_json(*text, "parse manifest: ");
}

}  // namespace kx::installer
