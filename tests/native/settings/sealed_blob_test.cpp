#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/settings/paths.hpp"
#include "core/settings/seal_key.hpp"
#include "core/settings/sealed_blob.hpp"
#include "temp_user.hpp"

namespace kx::settings::test {
namespace {

namespace fs = std::filesystem;
using SealedBlob = TempUser;

TEST_F(SealedBlob, RoundTripsAnyBytes) {
    const Bytes cases[] = {{}, to_bytes("token-abc"), {0x00, 0x01, 0xff, 0x00}, Bytes(100000, 0x5a)};
    for (const Bytes& plain : cases) {
        Result<Bytes> blob = protect_secret(plain);
        ASSERT_TRUE(blob) << blob.error_text();
        EXPECT_EQ((*blob)[0], 0x01);
        Result<Bytes> opened = unprotect_secret(*blob);
        ASSERT_TRUE(opened) << opened.error_text();
        EXPECT_EQ(*opened, plain);
    }
}

TEST_F(SealedBlob, SealsTheSameBytesDifferentlyEachTime) {
    const Bytes plain = to_bytes("same text");
    EXPECT_NE(protect_secret(plain).value(), protect_secret(plain).value());
}

TEST_F(SealedBlob, ReadsTheLegacyForm) {
    const std::string plain = "{\"server_url\":\"10.0.0.5\"} and more than twenty-five bytes";
    Result<Bytes> opened = unprotect_secret(to_bytes(legacy_encode(plain)));
    ASSERT_TRUE(opened) << opened.error_text();
    EXPECT_EQ(to_text(*opened), plain);
}

TEST_F(SealedBlob, UnprotectFailureTexts) {
    struct Case {
        Bytes blob;
        std::string text;  // whole text, or its beginning when it ends with ": "
    };
    const Case cases[] = {
        {{}, "empty blob"},
        {to_bytes("KVX_ENC:not base64!"), "legacy decode: "},
        {to_bytes("KVX_ENC:QQ"), "legacy decode: "},  // padding missing
        {{0x02, 0x10, 0x20}, "unknown blob version: 2"},
        {to_bytes("KVX_ENC"), "unknown blob version: 75"},  // too short for the legacy prefix
        {{0xff}, "unknown blob version: 255"},
        {{0x01, 0x00, 0x00}, "CryptUnprotectData: "},  // truncated
    };
    ASSERT_TRUE(protect_secret(to_bytes("x")));  // the user has a key
    for (const Case& c : cases) {
        Result<Bytes> opened = unprotect_secret(c.blob);
        ASSERT_FALSE(opened) << c.text;
        if (c.text.ends_with(": ")) {
            EXPECT_TRUE(opened.error_text().starts_with(c.text)) << opened.error_text();
            EXPECT_GT(opened.error_text().size(), c.text.size()) << "a cause follows the prefix";
        } else {
            EXPECT_EQ(opened.error_text(), c.text);
        }
    }
}

TEST_F(SealedBlob, ABlobSealedUnderAnotherKeyDoesNotOpen) {
    const Bytes blob = protect_secret(to_bytes("secret")).value();
    set_env("XDG_STATE_HOME", (root_ / "other-user-state").string());
    ASSERT_TRUE(protect_secret(to_bytes("x")));  // a different user's key now exists

    Result<Bytes> opened = unprotect_secret(blob);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error_text(), "CryptUnprotectData: the data was sealed under another key or has been altered");
}

TEST_F(SealedBlob, AnAlteredBlobDoesNotOpen) {
    Bytes blob = protect_secret(to_bytes("secret")).value();
    blob.back() ^= 0x01;
    Result<Bytes> opened = unprotect_secret(blob);
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error_text().starts_with("CryptUnprotectData: "));
}

TEST_F(SealedBlob, KeyFileIsOwnerOnlyAndApartFromTheSecretsFolder) {
    ASSERT_TRUE(protect_secret(to_bytes("x")));
    struct stat info {};
    ASSERT_EQ(::stat(key_file_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_FALSE(key_file_path().string().starts_with(secrets_dir().string()));
    EXPECT_FALSE(key_file_path().string().starts_with(registry_dir().string()));
    EXPECT_EQ(files_below(key_file_path().parent_path()).size(), 1u) << "no temporary file is left behind";
}

TEST_F(SealedBlob, UnsealingWithoutAKeyFailsAndCreatesNone) {
    Result<Bytes> opened = unprotect_secret(Bytes(60, 0x01));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error_text(), "CryptUnprotectData: no sealing key exists for this user");
    EXPECT_FALSE(fs::exists(key_file_path()));
}

TEST_F(SealedBlob, KeyFileOpenToOthersIsRefused) {
    const Bytes blob = protect_secret(to_bytes("x")).value();
    // Any permission bit for the group or for others is refused, each on its own.
    for (const char* mode : {"0644", "0640", "0660", "0620", "0610", "0604", "0602", "0601"}) {
        ASSERT_EQ(::chmod(key_file_path().c_str(), std::stoul(mode, nullptr, 8)), 0);

        Result<Bytes> sealed = protect_secret(to_bytes("y"));
        ASSERT_FALSE(sealed) << mode;
        EXPECT_TRUE(sealed.error_text().starts_with("CryptProtectData: key file ")) << sealed.error_text();
        EXPECT_NE(sealed.error_text().find(std::string("(mode ") + mode + ")"), std::string::npos)
            << sealed.error_text();

        Result<Bytes> opened = unprotect_secret(blob);
        ASSERT_FALSE(opened) << mode;
        EXPECT_TRUE(opened.error_text().starts_with("CryptUnprotectData: key file ")) << opened.error_text();
    }
    ASSERT_EQ(::chmod(key_file_path().c_str(), 0600), 0);
    EXPECT_EQ(unprotect_secret(blob).value(), to_bytes("x"));
}

TEST_F(SealedBlob, KeyFileOfAnotherOwnerIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_TRUE(protect_secret(to_bytes("x")));
    ASSERT_EQ(::chown(key_file_path().c_str(), 65534, 65534), 0);

    Result<Bytes> sealed = protect_secret(to_bytes("y"));
    ASSERT_FALSE(sealed);
    EXPECT_TRUE(sealed.error_text().starts_with("CryptProtectData: key file ")) << sealed.error_text();
    EXPECT_NE(sealed.error_text().find("belongs to another user (uid 65534)"), std::string::npos);
}

TEST_F(SealedBlob, KeyFileBehindALinkOrOfTheWrongSizeIsRefused) {
    ASSERT_TRUE(protect_secret(to_bytes("x")));
    const fs::path real = root_ / "elsewhere.key";
    fs::rename(key_file_path(), real);
    fs::create_symlink(real, key_file_path());
    Result<Bytes> linked = protect_secret(to_bytes("y"));
    ASSERT_FALSE(linked);
    EXPECT_TRUE(linked.error_text().ends_with("is a symbolic link")) << linked.error_text();

    fs::remove(key_file_path());
    write_bytes(key_file_path(), Bytes(31, 0x07));
    fs::permissions(key_file_path(), fs::perms::owner_read | fs::perms::owner_write);
    Result<Bytes> short_key = protect_secret(to_bytes("y"));
    ASSERT_FALSE(short_key);
    EXPECT_TRUE(short_key.error_text().ends_with("does not hold a 32-byte key")) << short_key.error_text();
}

// A private session bus on which no Secret Service runs, ended with the test.
class SessionBus {
public:
    explicit SessionBus(const fs::path& socket) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string listen = "--address=unix:path=" + socket.string();
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"),    const_cast<char*>("--print-address=1"),
                        listen.data(),                    nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        char c;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
        ::close(out[0]);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

TEST_F(SealedBlob, WithoutASecretServiceOnTheBusTheKeyFileIsUsed) {
    SessionBus bus(root_ / "bus");
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon cannot start here";
    set_env("DBUS_SESSION_BUS_ADDRESS", bus.address());

    Result<Bytes> blob = protect_secret(to_bytes("over the bus"));
    ASSERT_TRUE(blob) << blob.error_text();
    EXPECT_TRUE(fs::exists(key_file_path()));
    EXPECT_EQ(to_text(unprotect_secret(*blob).value()), "over the bus");
}

}  // namespace
}  // namespace kx::settings::test
