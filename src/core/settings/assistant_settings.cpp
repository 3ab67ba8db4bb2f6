#include "core/settings/assistant_settings.hpp"

#include <algorithm>
#include <system_error>

#include <sodium.h>

#include "core/settings/bytes.hpp"
#include "core/settings/paths.hpp"
#include "core/settings/private_files.hpp"
#include "core/settings/sealed_blob.hpp"
#include "core/settings/settings_store.hpp"

namespace kx::settings {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeyFile = "assistant_key.bin";
constexpr const char* kBaseFile = ".korvane-assistant-base";
constexpr std::size_t kMaxKeyLength = 512;
constexpr std::size_t kMaxBaseLength = 200;

fs::path key_file() { return secrets_dir() / kKeyFile; }
fs::path base_file() { return settings_dir() / kBaseFile; }

bool is_key_char(char c) { return c > ' ' && c < 0x7f; }

// '/', '?', '#' and '@' are left out, which is what keeps a path, query, fragment or user part
// from getting past check_assistant_base.
bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

// The host of "host", "host:port", "[v6]" or "[v6]:port".
std::string host_of(const std::string& authority) {
    // "[::1]:8443" gives "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the host
    // comes out empty, which the caller refuses.
    if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

}  // namespace

bool is_loopback_host(const std::string& host) {
    const bool numeric =
        std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    return host == "localhost" || host == "[::1]" || (numeric && host.starts_with("127."));
}

Result<std::string> check_assistant_base(const std::string& base) {
    std::string address = base;
    while (address.ends_with('/')) address.pop_back();
    if (address.size() > kMaxBaseLength) return fail("The address is too long.");
    const bool secure = address.starts_with("https://");
    if (!secure && !address.starts_with("http://"))
        return fail("The address must start with https:// (or http:// for this computer).");
    const std::string authority = address.substr(secure ? 8 : 7);
    if (authority.empty() || !std::all_of(authority.begin(), authority.end(), is_host_char))
        return fail("The address must be a host name with an optional port, without a path.");
    const std::string host = host_of(authority);
    if (host.empty() || host == "[]")
        return fail("The address must be a host name with an optional port, without a path.");
    if (!secure && !is_loopback_host(host)) return fail("Plain http:// is allowed only for this computer.");
    return address;
}

std::optional<std::string> load_assistant_key() {
    Result<Bytes> content = read_file(key_file());
    if (!content) return std::nullopt;
    Result<Bytes> plain = unprotect_secret(*content);
    if (!plain || plain->empty()) return std::nullopt;
    // The returned string is a second copy of the key; only the unsealed buffer is wiped here.
    std::string key = to_text(*plain);
    sodium_memzero(plain->data(), plain->size());
    return key;
}

std::string load_assistant_base() {
    Result<Bytes> content = read_file(base_file());
    if (!content) return kDefaultAssistantBase;
    // The content is checked as it stands, so even a trailing line break makes the file count as
    // invalid and yields the default.
    auto checked = check_assistant_base(to_text(*content));
    return checked ? *checked : kDefaultAssistantBase;
}

Status store_assistant_key(const std::string& key) {
    if (key.empty()) {
        std::error_code ignored;
        fs::remove(key_file(), ignored);
        return {};
    }
    if (key.size() > kMaxKeyLength || !std::all_of(key.begin(), key.end(), is_key_char))
        return fail("The API key must be printable characters without spaces.");
    Bytes plain = to_bytes(key);
    Result<Bytes> blob = seal_secret(plain);
    // Wiped before the result is looked at, so the plain copy is cleared when sealing fails too.
    sodium_memzero(plain.data(), plain.size());
    if (!blob) return blob.error();
    // write_private_file puts its temporary file in this folder and does not create it, so the
    // folder has to come first.
    if (Status dir = make_private_dir(secrets_dir()); !dir) return dir;
    return write_private_file(key_file(), *blob);
}

Status store_assistant_base(const std::string& base) {
    if (base.empty()) {
        std::error_code ignored;
        fs::remove(base_file(), ignored);
        return {};
    }
    auto checked = check_assistant_base(base);
    if (!checked) return checked.error();
    return write_private_file(base_file(), to_bytes(*checked));
}

}  // namespace kx::settings
