#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "core/settings/assistant_settings.hpp"
#include "core/settings/seal_key.hpp"
#include "core/settings/sealed_blob.hpp"
#include "core/settings/settings_store.hpp"
#include "temp_user.hpp"

namespace kx::settings::test {
namespace {

namespace fs = std::filesystem;
using SettingsStore = TempUser;

// NothingSecretIsWrittenInClear repeats the middle line as a search text. Change both together, or
// that test would look for something that is never stored.
const char* const kPem = "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUTESTPIN\n-----END CERTIFICATE-----\n";

fs::path config_file() { return settings_dir() / ".korvane-admin.json"; }
fs::path token_file() { return settings_dir() / ".korvane-admin-token"; }
fs::path pin_file() { return secrets_dir() / "server_pin.bin"; }

// A failed unseal comes back as its error text in angle brackets, so a failing comparison shows
// the cause.
std::string unsealed_text(const fs::path& path) {
    Result<Bytes> plain = unprotect_secret(read_bytes(path));
    return plain ? to_text(*plain) : "<" + plain.error_text() + ">";
}

// Seals the text without going through the store, so a test can plant content that opens correctly
// but that the store should then reject.
void write_sealed(const fs::path& path, const std::string& text) {
    write_bytes(path, protect_secret(to_bytes(text)).value());
}

bool contains(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(SettingsStore, FoldersFollowTheEnvironment) {
    EXPECT_EQ(settings_dir(), root_ / "appdata");
    EXPECT_EQ(secrets_dir(), root_ / "localappdata" / "KorvaneX");
    EXPECT_EQ(registry_dir(), root_ / "config" / "KorvaneX" / "registry");

    // Without these two variables, the settings folder falls back to HOME and the secrets folder
    // to XDG_DATA_HOME.
    set_env("APPDATA", std::nullopt);
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(settings_dir(), root_ / "home");
    EXPECT_EQ(secrets_dir(), root_ / "data" / "KorvaneX");

    set_env("HOME", std::nullopt);
    EXPECT_EQ(settings_dir(), fs::path("."));
    set_env("HOME", (root_ / "home").string());
    set_env("XDG_DATA_HOME", std::nullopt);
    // The XDG rules accept absolute paths only, so this value counts as unset and the registry
    // folder falls back to .config under HOME.
    set_env("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(secrets_dir(), root_ / "home" / ".local/share" / "KorvaneX");
    EXPECT_EQ(registry_dir(), root_ / "home" / ".config" / "KorvaneX" / "registry");
}

TEST_F(SettingsStore, SavedConnectionIsSealedPrettyJsonInOrder) {
    // The last member goes in as false and is stored as true: saving a connection sets
    // admin_password_set whatever the caller passed. Loading keeps the stored value, as the false
    // in the next-but-few tests' accepted connection shows.
    ASSERT_TRUE(save_config({"10.0.0.5", 9443, "KVX-abc", false}));
    // 0x02 is the version byte of a sealed blob; a file in clear would begin with '{'.
    EXPECT_EQ(read_bytes(config_file()).front(), 0x02);
    EXPECT_EQ(unsealed_text(config_file()),
              "{\n"
              "  \"server_url\": \"10.0.0.5\",\n"
              "  \"server_port\": 9443,\n"
              "  \"connection_key\": \"KVX-abc\",\n"
              "  \"admin_password_set\": true\n"
              "}");
    EXPECT_EQ(load_config(), (ConnectionConfig{"10.0.0.5", 9443, "KVX-abc", true}));
}

TEST_F(SettingsStore, SavingTwiceKeepsTheSecondPort) {
    ASSERT_TRUE(save_config({"srv.example", 8443, "KVX-1", true}));
    ASSERT_TRUE(save_config({"srv.example", 9000, "KVX-1", true}));
    EXPECT_EQ(load_config(), (ConnectionConfig{"srv.example", 9000, "KVX-1", true}));
    // The sealing key lies under XDG_STATE_HOME, so the connection file is the only one expected
    // in this folder.
    EXPECT_EQ(files_below(settings_dir()).size(), 1u) << "one file, no temporary left behind";
}

TEST_F(SettingsStore, PlainJsonLoadsAndTheNextSaveSealsIt) {
    const std::string plain =
        "{\n  \"server_url\": \"192.168.1.20\",\n  \"server_port\": 8443,\n"
        "  \"connection_key\": \"KVX-e30=\",\n  \"admin_password_set\": true,\n  \"extra\": [1]\n}";
    // Unsealed JSON is accepted on load, and the unknown member "extra" is ignored rather than
    // making the file invalid.
    write_bytes(config_file(), to_bytes(plain));
    const auto loaded = load_config();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, (ConnectionConfig{"192.168.1.20", 8443, "KVX-e30=", true}));

    ASSERT_TRUE(save_config(*loaded));
    const Bytes stored = read_bytes(config_file());
    EXPECT_EQ(stored.front(), 0x02);
    EXPECT_FALSE(contains(stored, "192.168.1.20"));
    // Sealing changes how the connection is stored, not its values: the reloaded one equals the
    // one read from plain JSON.
    EXPECT_EQ(load_config(), loaded);
}

TEST_F(SettingsStore, LegacyConnectionFileLoads) {
    write_bytes(config_file(), to_bytes(legacy_encode(R"({"server_url":"legacy.host","server_port":8443,)"
                                                      R"("connection_key":"KVX-old","admin_password_set":true})")));
    EXPECT_EQ(load_config(), (ConnectionConfig{"legacy.host", 8443, "KVX-old", true}));
}

// The legacy form is sealed with a key that every build carries, so whoever
// can write a file could forge it: only the connection is read from it.
TEST_F(SettingsStore, SecretsInTheLegacyFormAreNotLoaded) {
    const std::string pin_refused =
        "error cannot unseal the pinned server certificate (the legacy \"KVX_ENC:\" form "
        "is not accepted for this item); connect again with the connection key to replace it";
    const auto pin = [] {
        auto loaded = load_server_pin();
        return loaded ? loaded->value_or("none") : "error " + loaded.error_text();
    };
    struct Case {
        const char* what;
        fs::path file;
        std::function<std::string()> load;  // what the load made of the file
        std::string loaded;
    };
    const Case cases[] = {
        {"pin file", pin_file(), pin, pin_refused},
        {"pin registry value", registry_dir() / "ServerPin", pin, pin_refused},
        {"token", token_file(), [] { return load_token().value_or("none"); }, "none"},
        {"assistant key", secrets_dir() / "assistant_key.bin", [] { return load_assistant_key().value_or("none"); },
         "none"},
    };
    for (const Case& c : cases) {
        write_bytes(c.file, to_bytes(legacy_encode(kPem)));
        EXPECT_EQ(c.load(), c.loaded) << c.what;
        fs::remove(c.file);
    }
}

TEST_F(SettingsStore, ConnectionWithAMissingOrMistypedMemberLoadsAsNothing) {
    // First each member is left out in turn, then members get a wrong type or a port outside the
    // range: 65536 is one too many, and 8443.5 is not an integer. The last three are an array, a
    // cut-off object and an empty text.
    const std::string cases[] = {
        R"({"server_port": 8443, "connection_key": "k", "admin_password_set": true})",
        R"({"server_url": "h", "connection_key": "k", "admin_password_set": true})",
        R"({"server_url": "h", "server_port": 8443, "admin_password_set": true})",
        R"({"server_url": "h", "server_port": 8443, "connection_key": "k"})",
        R"({"server_url": 5, "server_port": 8443, "connection_key": "k", "admin_password_set": true})",
        R"({"server_url": "h", "server_port": "8443", "connection_key": "k", "admin_password_set": true})",
        R"({"server_url": "h", "server_port": 8443.5, "connection_key": "k", "admin_password_set": true})",
        R"({"server_url": "h", "server_port": 65536, "connection_key": "k", "admin_password_set": true})",
        R"({"server_url": "h", "server_port": -1, "connection_key": "k", "admin_password_set": true})",
        R"({"server_url": "h", "server_port": 8443, "connection_key": null, "admin_password_set": true})",
        R"({"server_url": "h", "server_port": 8443, "connection_key": "k", "admin_password_set": "true"})",
        R"(["h", 8443, "k", true])",
        R"({"server_url": "h", "server_port": 8443,)",
        "",
    };
    // Plain and sealed content reach the parser by different ways, so each text is tried in both
    // forms; a check made on one way only would show up here.
    for (const std::string& text : cases) {
        write_bytes(config_file(), to_bytes(text));
        EXPECT_FALSE(load_config()) << "plain: " << text;
        write_sealed(config_file(), text);
        EXPECT_FALSE(load_config()) << "sealed: " << text;
    }
    // The accepted edge: 65535 is the highest port, and an empty key and a false flag are values,
    // not missing members.
    write_bytes(config_file(), to_bytes(R"({"server_url": "h", "server_port": 65535, "connection_key": "",
                                           "admin_password_set": false})"));
    EXPECT_EQ(load_config(), (ConnectionConfig{"h", 65535, "", false}));
}

TEST_F(SettingsStore, DamagedOrMissingFilesLoadAsNothing) {
    EXPECT_FALSE(load_config());
    EXPECT_FALSE(load_token());
    // A missing pin is a successful result that holds no value, unlike a pin that is present but
    // cannot be opened.
    EXPECT_EQ(load_server_pin().value(), std::nullopt);

    // '%' is not in the base64 alphabet, so legacy decoding fails. The token file gets the version
    // byte and one more byte, far too short for a nonce and a MAC.
    write_bytes(config_file(), to_bytes("KVX_ENC:%%%"));
    write_bytes(token_file(), Bytes{0x02, 0x41});
    EXPECT_FALSE(load_config());
    EXPECT_FALSE(load_token());

    // This blob opens, but 0xff occurs nowhere in UTF-8, so the token is rejected after unsealing.
    write_sealed(token_file(), "\xff\xfe not UTF-8");
    EXPECT_FALSE(load_token());
}

TEST_F(SettingsStore, TokenRoundTripsAndIsDeleted) {
    save_token("tok-123");
    EXPECT_EQ(load_token(), "tok-123");
    delete_token();
    EXPECT_FALSE(fs::exists(token_file()));
    EXPECT_FALSE(load_token());
    delete_token();  // nothing to remove: still fine
}

TEST_F(SettingsStore, TokenSealedFromAnEmptyTextLoadsAsEmpty) {
    save_token("");
    EXPECT_EQ(read_bytes(token_file()).front(), 0x02);
    // An empty token differs from no token: the expected value is an optional that holds an empty
    // string, not nullopt.
    EXPECT_EQ(load_token(), std::optional<std::string>(""));
}

TEST_F(SettingsStore, ServerPinGoesToTheFileAndTheRegistryValue) {
    ASSERT_TRUE(store_server_pin(kPem));
    const Bytes file = read_bytes(pin_file());
    EXPECT_EQ(file.front(), 0x02);
    // One sealed blob is written to both places. Sealing twice would give two different blobs, and
    // this comparison would fail.
    EXPECT_EQ(read_bytes(registry_dir() / "ServerPin"), file);
    EXPECT_EQ(load_server_pin().value(), kPem);
}

TEST_F(SettingsStore, DiscardingThePinRemovesItsFileAndRegistryValue) {
    ASSERT_TRUE(store_server_pin(kPem));
    // Both copies have to go: a registry value left behind would be moved back into the file by
    // the next load.
    ASSERT_TRUE(discard_server_pin());
    EXPECT_FALSE(fs::exists(pin_file()));
    EXPECT_FALSE(fs::exists(registry_dir() / "ServerPin"));
    EXPECT_EQ(load_server_pin().value(), std::nullopt);
    EXPECT_TRUE(discard_server_pin()) << "nothing left to remove is fine";
}

TEST_F(SettingsStore, ServerPinMigratesFromTheRegistryValue) {
    ASSERT_TRUE(store_server_pin(kPem));
    const Bytes registry = read_bytes(registry_dir() / "ServerPin");

    for (bool damaged_file : {false, true}) {
        if (damaged_file)
            write_bytes(pin_file(), Bytes{0x07});
        else
            fs::remove_all(secrets_dir());
        EXPECT_EQ(load_server_pin().value(), kPem);
        EXPECT_EQ(read_bytes(pin_file()), registry) << "the file holds exactly the registry bytes";
    }
}

TEST_F(SettingsStore, AnEmptyServerPinRegistryValueIsNoPin) {
    write_bytes(registry_dir() / "ServerPin", Bytes{});
    EXPECT_EQ(load_server_pin().value(), std::nullopt);
    // An empty registry value is not migrated either, so no empty pin file appears that a later
    // load would have to judge.
    EXPECT_FALSE(fs::exists(pin_file()));
}

// Without its pin every certificate would be accepted, so a pin that is on
// disk but cannot be opened is an error, never "no pin".
TEST_F(SettingsStore, AStoredPinThatCannotBeOpenedIsAnError) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string cause;  // the start of the cause in parentheses
    };
    const auto sealed_pin = [] { return read_bytes(pin_file()); };
    const Case cases[] = {
        {"a truncated file",
         [] {
             write_bytes(pin_file(), Bytes{0x01, 0x02, 0x03});
         },
         "CryptUnprotectData: the sealed data is truncated"},
        {"an altered file",
         [&] {
             Bytes blob = sealed_pin();
             blob.back() ^= 0x01;
             write_bytes(pin_file(), blob);
         },
         "CryptUnprotectData: the data was sealed under another key or has been altered"},
        {"a file that is not text", [] { write_sealed(pin_file(), "\xff\xfe"); },
         "the unsealed data is not UTF-8 text"},
        {"a folder in the file's place",
         [] {
             fs::remove(pin_file());
             fs::create_directory(pin_file());
         },
         "not a regular file"},
        {"a file whose key file is gone", [] { fs::remove(key_file_path()); },
         "CryptUnprotectData: the data was sealed with the key in the key file, which cannot be had: "
         "there is no key file"},
        {"only a registry value that does not open",
         [] {
             fs::remove(pin_file());
             write_bytes(registry_dir() / "ServerPin", Bytes{0x03, 0x01});
         },
         "unknown blob version: 3"},
    };
    for (const Case& c : cases) {
        fs::remove_all(pin_file());
        fs::remove_all(registry_dir());
        ASSERT_TRUE(store_server_pin(kPem));
        fs::remove(registry_dir() / "ServerPin");
        c.damage();

        auto pin = load_server_pin();
        ASSERT_FALSE(pin) << c.what;
        EXPECT_EQ(pin.error_text(), "cannot unseal the pinned server certificate (" + c.cause +
                                        "); connect again with the connection key to replace it")
            << c.what;
        EXPECT_EQ(load_saved_state().server_pin_error, pin.error_text()) << c.what;
    }
}

TEST_F(SettingsStore, NoNewKeyIsMadeWhileSealedSecretsExist) {
    // Each store, as one run would call it after its key went missing.
    struct Case {
        const char* what;
        std::function<Status()> store;
    };
    const Case cases[] = {
        {"connection",
         [] {
             return save_config({"h", 2, "k", true});
         }},
        {"pin", [] { return store_server_pin(kPem); }},
        {"master key", [] { return store_master_key(std::vector<std::uint8_t>(32, 3)); }},
        {"assistant key", [] { return store_assistant_key("assistant-key"); }},
    };
    for (const Case& c : cases) {
        for (const fs::path& dir : {settings_dir(), secrets_dir(), registry_dir(), key_dir()}) fs::remove_all(dir);
        fs::create_directories(settings_dir());
        save_token("tok-1");  // the one sealed secret
        const Bytes token = read_bytes(token_file());
        fs::remove(key_file_path());

        Status stored = c.store();
        ASSERT_FALSE(stored) << c.what;
        EXPECT_NE(stored.error_text().find("CryptProtectData: no sealing key can be had (the Secret Service cannot be "
                                           "reached: no session bus is configured; there is no key file), and a new "
                                           "key could not open the secrets sealed earlier"),
                  std::string::npos)
            << stored.error_text();
        save_token("tok-2");
        EXPECT_EQ(read_bytes(token_file()), token) << c.what << ": the token was not sealed under a new key";
        EXPECT_FALSE(fs::exists(key_file_path())) << c.what;
    }

    fs::remove(token_file());
    EXPECT_TRUE(save_config({"h", 2, "k", true})) << "with no sealed secret left, a new key is made";
}

TEST_F(SettingsStore, MasterKeyGoesToTheFileAndTheRegistryValue) {
    const std::vector<std::uint8_t> key(32, 0xab);
    ASSERT_TRUE(store_master_key(key));
    const Bytes file = read_bytes(secrets_dir() / "mk.bin");
    EXPECT_EQ(read_bytes(registry_dir() / "MasterKey"), file);
    // The blob opens to the raw 32 key bytes, with no text encoding around them.
    EXPECT_EQ(unprotect_secret(file).value(), key);
}

TEST_F(SettingsStore, StoreFailureTexts) {
    // The secrets folder cannot be made under a regular file.
    write_bytes(root_ / "plainfile", to_bytes("x"));
    set_env("LOCALAPPDATA", (root_ / "plainfile").string());
    Status pin = store_server_pin(kPem);
    ASSERT_FALSE(pin);
    EXPECT_EQ(pin.error_text(), "mkdir " + secrets_dir().string() + ": Not a directory");

    // A folder where the file should be: the write fails and the registry is left alone.
    set_env("LOCALAPPDATA", (root_ / "localappdata").string());
    // This makes mk.bin itself a folder, so its parent exists and only the write of the file can
    // fail.
    fs::create_directories(secrets_dir() / "mk.bin");
    Status key = store_master_key(std::vector<std::uint8_t>(32, 1));
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error_text(), "write mk file: Is a directory");
    EXPECT_FALSE(fs::exists(registry_dir() / "MasterKey"));
}

TEST_F(SettingsStore, SaveConnectionFailureTexts) {
    // Saving a connection does not create the settings folder, so a missing one is an error and
    // not made on the way.
    set_env("APPDATA", (root_ / "missing").string());
    Status missing = save_config({"h", 1, "k", true});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error_text(), "No such file or directory");

    set_env("APPDATA", (root_ / "appdata").string());
    ASSERT_TRUE(save_config({"h", 1, "k", true}));
    // The path is spelled out instead of taken from key_file_path(), which also ties the test to
    // where the key lies on disk. Adding the two read bits turns 0600 into 0644, a mode the key
    // file check refuses.
    const auto key_file = fs::path(root_ / "state" / "KorvaneX" / "seal.key");
    fs::permissions(key_file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    Status refused = save_config({"h", 2, "k", true});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error_text().starts_with("protect: CryptProtectData: key file ")) << refused.error_text();
}

TEST_F(SettingsStore, SecretFilesAreOwnerOnly) {
    ASSERT_TRUE(save_config({"h", 1, "k", true}));
    save_token("t");
    ASSERT_TRUE(store_server_pin(kPem));
    ASSERT_TRUE(store_master_key(std::vector<std::uint8_t>(32, 2)));
    // The walk starts at the root of the temporary folder, so it also covers the registry values
    // and the key file, not just the files of the four stores.
    for (const fs::path& file : files_below(root_)) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << file;
    }
}

// A file or folder that an earlier version or another tool left open to
// others is closed again when it is written.
TEST_F(SettingsStore, FilesFoundOpenToOthersAreOwnerOnlyOnceRewritten) {
    const auto store_all = [] {
        ASSERT_TRUE(save_config({"h", 1, "k", true}));
        save_token("t");
        ASSERT_TRUE(store_server_pin(kPem));
        ASSERT_TRUE(store_master_key(std::vector<std::uint8_t>(32, 2)));
        ASSERT_TRUE(store_assistant_key("assistant-key"));
        ASSERT_TRUE(store_assistant_base("https://assistant.example"));
        store_newest_update_feed(7);
    };
    store_all();
    const auto stored = files_below(root_);
    for (const fs::path& file : stored) {
        if (file == key_file_path()) continue;  // refused while open to others, never rewritten
        fs::permissions(file, fs::perms(0644));
    }
    for (const fs::path& dir : {secrets_dir(), registry_dir()}) fs::permissions(dir, fs::perms(0755));
    store_all();
    EXPECT_EQ(files_below(root_), stored);
    for (const fs::path& file : stored) EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600)) << file;
    for (const fs::path& dir : {secrets_dir(), registry_dir()})
        EXPECT_EQ(fs::status(dir).permissions(), fs::perms(0700)) << dir;
}

TEST_F(SettingsStore, NothingSecretIsWrittenInClear) {
    const std::string token = "session-token-7f3a9c";
    const std::string connection_key = "KVX-connection-key-secret";
    const std::string master_key(32, 'M');
    ASSERT_TRUE(save_config({"h", 1, connection_key, true}));
    save_token(token);
    ASSERT_TRUE(store_server_pin(kPem));
    ASSERT_TRUE(store_master_key(to_bytes(master_key)));
    ASSERT_TRUE(load_server_pin().value());

    const auto files = files_below(root_);
    EXPECT_GE(files.size(), 7u);  // config, token, pin, mk, two registry values, key file
    for (const fs::path& file : files) {
        const Bytes content = read_bytes(file);
        for (const std::string& secret :
             {token, connection_key, master_key, std::string("MIIBszCCAVmgAwIBAgIUTESTPIN")})
            EXPECT_FALSE(contains(content, secret)) << file << " holds a secret in clear";
    }
}

}  // namespace
}  // namespace kx::settings::test
