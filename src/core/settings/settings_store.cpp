#include "core/settings/settings_store.hpp"

#include <charconv>
#include <system_error>

#include "core/settings/bytes.hpp"
#include "core/settings/config_json.hpp"
#include "core/settings/private_files.hpp"
#include "core/settings/sealed_blob.hpp"

namespace kx::settings {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigFile = ".korvane-admin.json";
constexpr const char* kTokenFile = ".korvane-admin-token";
constexpr const char* kUpdateFeedFile = ".korvane-admin-update-feed";

// A secret kept in a file of secrets_dir() and mirrored as a registry value.
struct SecretItem {
    const char* file;
    const char* write_error;  // prefix of a failed file write
    const char* registry_value;
};
constexpr SecretItem kServerPin{"server_pin.bin", "write server_pin: ", "ServerPin"};
constexpr SecretItem kMasterKey{"mk.bin", "write mk file: ", "MasterKey"};

// Unseals a file's bytes into text; nothing when any step fails.
std::optional<std::string> unseal_text(const Bytes& blob) {
    Result<Bytes> plain = unprotect_secret(blob);
    if (!plain) return std::nullopt;
    std::string text = to_text(*plain);
    if (!is_valid_utf8(text)) return std::nullopt;
    return text;
}

std::optional<Bytes> read_registry_value(const char* name) {
    Result<Bytes> bytes = read_file(registry_dir() / name);
    if (!bytes || bytes->empty()) return std::nullopt;
    return std::move(bytes).value();
}

// Best effort, like a registry write that the caller does not check.
void write_registry_value(const char* name, const Bytes& bytes) {
    if (make_private_dir(registry_dir())) (void)write_private_file(registry_dir() / name, bytes);
}

Status ensure_secrets_dir() {
    const fs::path dir = secrets_dir();
    if (Status made = make_private_dir(dir); !made) return fail("mkdir " + dir.string() + ": " + made.error_text());
    return {};
}

Status store_item(const SecretItem& item, std::span<const std::uint8_t> plain) {
    Result<Bytes> blob = protect_secret(plain);
    if (!blob) return blob.error();
    if (Status dir = ensure_secrets_dir(); !dir) return dir;
    if (Status written = write_private_file(secrets_dir() / item.file, *blob); !written)
        return fail(item.write_error + written.error_text());
    write_registry_value(item.registry_value, *blob);
    return {};
}

}  // namespace

std::optional<ConnectionConfig> load_config() {
    Result<Bytes> content = read_file(settings_dir() / kConfigFile);
    if (!content) return std::nullopt;
    if (auto text = unseal_text(*content))
        if (auto config = config_from_json(*text)) return config;
    return config_from_json(to_text(*content));  // the plain form
}

std::optional<std::string> load_token() {
    Result<Bytes> content = read_file(settings_dir() / kTokenFile);
    if (!content) return std::nullopt;
    return unseal_text(*content);
}

std::optional<std::string> load_server_pin() {
    if (Result<Bytes> content = read_file(secrets_dir() / kServerPin.file); content)
        if (auto pem = unseal_text(*content)) return pem;

    const std::optional<Bytes> value = read_registry_value(kServerPin.registry_value);
    if (!value) return std::nullopt;
    auto pem = unseal_text(*value);
    if (!pem) return std::nullopt;
    // Move the value to the file as it is, still sealed.
    if (ensure_secrets_dir()) (void)write_private_file(secrets_dir() / kServerPin.file, *value);
    return pem;
}

Status save_config(const ConnectionConfig& config) {
    if (!is_valid_utf8(config.server_url) || !is_valid_utf8(config.connection_key))
        return fail("protect: the connection settings are not valid UTF-8 text");
    Result<Bytes> blob = protect_secret(to_bytes(config_to_json(config)));
    if (!blob) return fail("protect: " + blob.error_text());
    return write_private_file(settings_dir() / kConfigFile, *blob);
}

void save_token(const std::string& token) {
    Result<Bytes> blob = protect_secret(to_bytes(token));
    if (blob) (void)write_private_file(settings_dir() / kTokenFile, *blob);
}

void delete_token() {
    std::error_code ignored;
    fs::remove(settings_dir() / kTokenFile, ignored);
}

Status store_server_pin(const std::string& pem) { return store_item(kServerPin, to_bytes(pem)); }

Status store_master_key(const std::vector<std::uint8_t>& key) { return store_item(kMasterKey, key); }

std::optional<std::uint64_t> load_newest_update_feed() {
    Result<Bytes> content = read_file(settings_dir() / kUpdateFeedFile);
    if (!content) return std::nullopt;
    const std::string text = to_text(*content);
    std::uint64_t sequence = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), sequence);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return sequence;
}

void store_newest_update_feed(std::uint64_t sequence) {
    (void)write_private_file(settings_dir() / kUpdateFeedFile, to_bytes(std::to_string(sequence)));
}

}  // namespace kx::settings
