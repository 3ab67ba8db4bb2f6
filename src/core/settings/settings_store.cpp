/*
 * Loads and saves the connection, token, server pin, master key and newest update sequence. The
 * sequence is plain text; the others are sealed by seal_secret, which first scans the files on
 * disk and forbids a new key if it finds a blob that depends on the old one. The pin and the
 * master key are mirrored in the registry folder, and the pin is read from there when its file
 * gives none. For the connection and the pin, loading tells "nothing saved" from "saved but cannot
 * be opened", and load_saved_state passes both answers on.
 */
#include "core/settings/settings_store.hpp"

#include <charconv>
#include <system_error>
#include <vector>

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

// At most this many files of a folder are looked at for sealed secrets.
constexpr int kMaxFilesLookedAt = 256;

// Unseals a file's bytes into text.
Result<std::string> unseal_text(const Bytes& blob, LegacyForm legacy = LegacyForm::refused) {
    Result<Bytes> plain = unprotect_secret(blob, legacy);
    if (!plain) return plain.error();
    std::string text = to_text(*plain);
    // Opening a blob proves nothing about its encoding, so this is checked here once for the
    // callers that treat the result as text.
    if (!is_valid_utf8(text)) return fail("the unsealed data is not UTF-8 text");
    return text;
}

// Every file that may hold a secret sealed under the user's key: the two
// settings files and whatever is in the console's own secrets and registry
// folders.
std::vector<fs::path> sealed_item_files() {
    // The update feed file is left out because it is not sealed.
    std::vector<fs::path> files{settings_dir() / kConfigFile, settings_dir() / kTokenFile};
    for (const fs::path& dir : {secrets_dir(), registry_dir()}) {
        std::error_code ec;
        fs::directory_iterator entry(dir, ec);
        // A folder that is missing sets `ec`, which skips the loop and goes on to the next folder;
        // an error part-way keeps the files found so far. The count restarts for each folder, so
        // the list holds at most 2 + 2 * 256 = 514 files.
        for (int looked_at = 0; !ec && entry != fs::directory_iterator() && looked_at < kMaxFilesLookedAt;
             entry.increment(ec), ++looked_at)
            files.push_back(entry->path());
    }
    return files;
}

// One sealed blob is enough to refuse, and it is not opened to find out whether its key still
// exists. Legacy and plain files do not count, since neither depends on the user's key. The answer
// matters only when sealing_key finds no key.
Minting minting_for_new_key() {
    for (const fs::path& file : sealed_item_files())
        if (Result<Bytes> bytes = read_file(file); bytes && is_sealed_blob(*bytes)) return Minting::refused;
    return Minting::allowed;
}

// fs::remove sets no error for a missing file, so absence counts as success.
Status remove_if_present(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) return fail("cannot remove " + path.string() + ": " + ec.message());
    return {};
}

// A missing, unreadable or empty value all count as none, since this copy is only the fallback.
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

// Sealing comes first, so its failure leaves the item's stored copies as they were. The same blob
// then goes to the file and to the mirror; only a failure of the file is reported.
Status store_item(const SecretItem& item, std::span<const std::uint8_t> plain) {
    Result<Bytes> blob = seal_secret(plain);
    if (!blob) return blob.error();
    if (Status dir = ensure_secrets_dir(); !dir) return dir;
    if (Status written = write_private_file(secrets_dir() / item.file, *blob); !written)
        return fail(item.write_error + written.error_text());
    write_registry_value(item.registry_value, *blob);
    return {};
}

}  // namespace

// The scan runs on every call, because its answer changes once the first secret is on disk.
Result<Bytes> seal_secret(std::span<const std::uint8_t> plain) { return protect_secret(plain, minting_for_new_key()); }

Result<std::optional<ConnectionConfig>> read_saved_config() {
    Result<Bytes> content = read_file(settings_dir() / kConfigFile);
    if (!content) return std::optional<ConnectionConfig>();
    // Earlier versions wrote the connection in the legacy form.
    Result<std::string> text = unseal_text(*content, LegacyForm::accepted);
    if (text)
        if (auto config = config_from_json(*text)) return config;
    if (auto config = config_from_json(to_text(*content))) return config;  // the plain form
    // Reached when neither the unsealed nor the plain content parsed. Only a version 1 or 2 blob
    // that did not open is an error; other content, including a blob that opened to unusable JSON,
    // counts as no saved connection.
    if (!text && is_sealed_blob(*content)) return fail("cannot open the saved connection (" + text.error_text() + ")");
    return std::optional<ConnectionConfig>();
}

// Drops the cause, so a connection that cannot be opened looks the same as none; read_saved_config
// keeps them apart.
std::optional<ConnectionConfig> load_config() {
    Result<std::optional<ConnectionConfig>> config = read_saved_config();
    if (!config) return std::nullopt;
    return std::move(config).value();
}

// Any failure gives nothing. A token in the legacy form is refused, by unseal_text's default.
std::optional<std::string> load_token() {
    Result<Bytes> content = read_file(settings_dir() / kTokenFile);
    if (!content) return std::nullopt;
    Result<std::string> token = unseal_text(*content);
    if (!token) return std::nullopt;
    return std::move(token).value();
}

// Tries the file, then the registry value. `cause` keeps the first failure, so the file's reason
// outranks the mirror's, and a mirror that opens makes up for a bad file. With a cause and no pin
// the answer is an error, so that a pin that cannot be opened is not taken for one that was never
// set.
Result<std::optional<std::string>> load_server_pin() {
    std::optional<std::string> cause;  // why a stored pin cannot be had
    // Unlike read_file, this tells a missing file, which is no cause, from one that cannot be
    // read.
    Result<std::optional<Bytes>> file = read_file_if_present(secrets_dir() / kServerPin.file);
    if (!file) {
        cause = file.error_text();
    } else if (file->has_value()) {
        Result<std::string> pem = unseal_text(**file);
        if (pem) return std::optional<std::string>(std::move(pem).value());
        cause = pem.error_text();
    }

    if (const std::optional<Bytes> value = read_registry_value(kServerPin.registry_value)) {
        Result<std::string> pem = unseal_text(*value);
        if (pem) {
            // Move the value to the file as it is, still sealed.
            if (ensure_secrets_dir()) (void)write_private_file(secrets_dir() / kServerPin.file, *value);
            // The pin is answered even if the move failed. The registry value stays in place
            // either way, and a successful write replaces a file that could not be opened.
            return std::optional<std::string>(std::move(pem).value());
        }
        if (!cause) cause = pem.error_text();
    }
    if (!cause) return std::optional<std::string>();
    return fail("cannot unseal the pinned server certificate (" + *cause +
                "); connect again with the connection key to replace it");
}

// Failures are put in the error fields instead of ending the load, so one item that cannot be
// opened does not hide the others. A token that fails to load is simply left empty.
AppStateFields load_saved_state() {
    AppStateFields fields;
    Result<std::optional<ConnectionConfig>> config = read_saved_config();
    if (config)
        fields.config = std::move(config).value();
    else
        fields.config_error = config.error_text();
    fields.token = load_token();
    Result<std::optional<std::string>> pin = load_server_pin();
    if (pin)
        fields.server_pin = std::move(pin).value();
    else
        fields.server_pin_error = pin.error_text();
    return fields;
}

// The encoding is checked before sealing, since unseal_text accepts only UTF-8 when the connection
// is read back.
Status save_config(const ConnectionConfig& config) {
    if (!is_valid_utf8(config.server_url) || !is_valid_utf8(config.connection_key))
        return fail("protect: the connection settings are not valid UTF-8 text");
    Result<Bytes> blob = seal_secret(to_bytes(config_to_json(config)));
    if (!blob) return fail("protect: " + blob.error_text());
    return write_private_file(settings_dir() / kConfigFile, *blob);
}

// If sealing fails, the earlier token file stays as it was, and the caller is not told.
void save_token(const std::string& token) {
    Result<Bytes> blob = seal_secret(to_bytes(token));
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
    // The whole file must be one number: "42" gives 42, while "42" with a newline, "-1" and an
    // empty file give nothing, as does a number too large for 64 bits.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), sequence);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return sequence;
}

// Writes bare digits with no newline, the only form the loader accepts. The stored number is not
// compared, so the caller must pass the newest one.
void store_newest_update_feed(std::uint64_t sequence) {
    (void)write_private_file(settings_dir() / kUpdateFeedFile, to_bytes(std::to_string(sequence)));
}

// Both copies must go: a registry value left behind would be read by the next load_server_pin and
// written back to the file. If the file cannot be removed, the registry value is left alone too.
Status discard_server_pin() {
    if (Status file = remove_if_present(secrets_dir() / kServerPin.file); !file) return file;
    return remove_if_present(registry_dir() / kServerPin.registry_value);
}

}  // namespace kx::settings
