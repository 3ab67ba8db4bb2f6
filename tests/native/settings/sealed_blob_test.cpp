#include <sodium.h>
#include <sys/stat.h>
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
    // The empty input, the embedded and trailing zero bytes and the 100000-byte run show that the
    // length comes from the blob, not from a terminator.
    const Bytes cases[] = {{}, to_bytes("token-abc"), {0x00, 0x01, 0xff, 0x00}, Bytes(100000, 0x5a)};
    for (const Bytes& plain : cases) {
        Result<Bytes> blob = protect_secret(plain);
        ASSERT_TRUE(blob) << blob.error_text();
        // Byte 0 is the format version and byte 1 the source of the key: 2 is the key file, 1 the
        // Secret Service.
        EXPECT_EQ((*blob)[0], 0x02);
        EXPECT_EQ((*blob)[1], 0x02) << "sealed with the key file's key";
        Result<Bytes> opened = unprotect_secret(*blob);
        ASSERT_TRUE(opened) << opened.error_text();
        EXPECT_EQ(*opened, plain);
    }
}

TEST_F(SealedBlob, SealsTheSameBytesDifferentlyEachTime) {
    const Bytes plain = to_bytes("same text");
    // Both calls use the same key, so the difference has to come from the nonce. A nonce repeated
    // under one key would break the secrecy of secretbox.
    EXPECT_NE(protect_secret(plain).value(), protect_secret(plain).value());
}

TEST_F(SealedBlob, ReadsTheLegacyFormOnlyWhenAskedTo) {
    const std::string plain = "{\"server_url\":\"10.0.0.5\"} and more than twenty-five bytes";
    const Bytes legacy = to_bytes(legacy_encode(plain));
    Result<Bytes> opened = unprotect_secret(legacy, LegacyForm::accepted);
    ASSERT_TRUE(opened) << opened.error_text();
    EXPECT_EQ(to_text(*opened), plain);

    for (Result<Bytes> refused : {unprotect_secret(legacy), unprotect_secret(legacy, LegacyForm::refused)}) {
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error_text(), "the legacy \"KVX_ENC:\" form is not accepted for this item");
    }
}

// A version 2 blob of the right length whose source byte is `source`.
Bytes version2_of_source(std::uint8_t source) {
    // 2 + 24 + 16 = 42 bytes is the length for an empty plaintext, so the blob passes the
    // truncation check and the source byte decides the result.
    Bytes blob(2 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES, 0x00);
    blob[0] = 0x02;
    blob[1] = source;
    return blob;
}

// `plain` sealed as the earlier version 1 form (no record of the key's
// source) under the key in the key file.
Bytes version1_blob(const Bytes& plain) {
    // The key file must exist before this call: read_bytes gives an empty result for a missing
    // file, and secretbox reads 32 key bytes.
    const Bytes key = read_bytes(key_file_path());
    // Version byte, 24-byte nonce, 16-byte MAC, then the ciphertext. A 29-byte text gives 1 + 24 +
    // 16 + 29 = 70 bytes.
    Bytes blob(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    blob[0] = 0x01;
    // The nonce has to be in place before sealing, because the next call reads it from the blob
    // and writes its output just behind it, at offset 25.
    randombytes_buf(blob.data() + 1, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(blob.data() + 1 + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), blob.data() + 1,
                          key.data());
    return blob;
}

TEST_F(SealedBlob, AVersion1BlobStillOpens) {
    ASSERT_TRUE(protect_secret(to_bytes("x")));  // the user has a key file
    Result<Bytes> opened = unprotect_secret(version1_blob(to_bytes("written by an earlier version")));
    ASSERT_TRUE(opened) << opened.error_text();
    EXPECT_EQ(to_text(*opened), "written by an earlier version");
}

TEST_F(SealedBlob, TheOtherSourceIsTriedWhenTheRecordedOneHasNoKey) {
    Bytes blob = protect_secret(to_bytes("sealed with the key file")).value();
    ASSERT_EQ(blob[1], 0x02);
    // The blob still opens after this change, so the source byte only tells which key to try first
    // and is not covered by the MAC.
    blob[1] = 0x01;  // as if the Secret Service's key had sealed it
    Result<Bytes> opened = unprotect_secret(blob);
    ASSERT_TRUE(opened) << opened.error_text();
    EXPECT_EQ(to_text(*opened), "sealed with the key file");

    fs::remove(key_file_path());
    // With both keys out of reach, the error names the source recorded in the blob, not the key
    // file that was tried second.
    opened = unprotect_secret(blob);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error_text(),
              "CryptUnprotectData: the data was sealed with the key in the Secret Service, which cannot be had: "
              "the Secret Service cannot be reached: no session bus is configured");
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
        {{0x03, 0x10, 0x20}, "unknown blob version: 3"},
        {{0x02}, "CryptUnprotectData: the sealed data is truncated"},
        {{0x02, 0x02, 0x00}, "CryptUnprotectData: the sealed data is truncated"},
        {version2_of_source(0x00), "CryptUnprotectData: unknown key source: 0"},
        {version2_of_source(0x03), "CryptUnprotectData: unknown key source: 3"},
        {to_bytes("KVX_ENC"), "unknown blob version: 75"},  // too short for the legacy prefix
        {{0xff}, "unknown blob version: 255"},
        {{0x01, 0x00, 0x00}, "CryptUnprotectData: "},  // truncated
    };
    ASSERT_TRUE(protect_secret(to_bytes("x")));  // the user has a key
    for (const Case& c : cases) {
        Result<Bytes> opened = unprotect_secret(c.blob, LegacyForm::accepted);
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
    // The key file path follows XDG_STATE_HOME, so from here on the first key is out of sight and
    // the next seal makes a second one.
    set_env("XDG_STATE_HOME", (root_ / "other-user-state").string());
    ASSERT_TRUE(protect_secret(to_bytes("x")));  // a different user's key now exists

    Result<Bytes> opened = unprotect_secret(blob);
    ASSERT_FALSE(opened);
    // Secretbox reports a wrong key and altered data as the same failed authentication, so one
    // text has to cover both.
    EXPECT_EQ(opened.error_text(), "CryptUnprotectData: the data was sealed under another key or has been altered");
}

TEST_F(SealedBlob, AnAlteredBlobDoesNotOpen) {
    Bytes blob = protect_secret(to_bytes("secret")).value();
    // The last byte belongs to the ciphertext; one flipped bit there is enough to fail the MAC
    // check.
    blob.back() ^= 0x01;
    Result<Bytes> opened = unprotect_secret(blob);
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error_text().starts_with("CryptUnprotectData: "));
}

TEST_F(SealedBlob, KeyFileIsOwnerOnlyAndApartFromTheSecretsFolder) {
    ASSERT_TRUE(protect_secret(to_bytes("x")));
    struct stat info {};
    ASSERT_EQ(::stat(key_file_path().c_str(), &info), 0);
    // The mask keeps the setuid, setgid and sticky bits too, so any of them would fail the
    // comparison.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_FALSE(key_file_path().string().starts_with(secrets_dir().string()));
    EXPECT_FALSE(key_file_path().string().starts_with(registry_dir().string()));
    EXPECT_EQ(files_below(key_file_path().parent_path()).size(), 1u) << "no temporary file is left behind";
}

TEST_F(SealedBlob, UnsealingWithoutAKeyFailsAndCreatesNone) {
    // Sixty bytes of 0x01 make a version 1 blob above the 41-byte minimum, so the missing key is
    // what fails. Version 1 records no source, hence the general text; the version 2 blob below
    // names the key file.
    Result<Bytes> opened = unprotect_secret(Bytes(60, 0x01));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error_text(), "CryptUnprotectData: no sealing key exists for this user");
    opened = unprotect_secret(version2_of_source(0x02));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error_text(),
              "CryptUnprotectData: the data was sealed with the key in the key file, which cannot be had: "
              "there is no key file");
    EXPECT_FALSE(fs::exists(key_file_path()));
}

TEST_F(SealedBlob, WithMintingRefusedNoKeyIsMade) {
    Result<Bytes> sealed = protect_secret(to_bytes("x"), Minting::refused);
    ASSERT_FALSE(sealed);
    EXPECT_EQ(sealed.error_text(),
              "CryptProtectData: no sealing key can be had (the Secret Service cannot be reached: no session bus is "
              "configured; there is no key file), and a new key could not open the secrets sealed earlier");
    EXPECT_FALSE(fs::exists(key_file_path()));

    // Without the second argument a key may be made; after that, refusing to mint no longer
    // matters.
    ASSERT_TRUE(protect_secret(to_bytes("x")));
    EXPECT_TRUE(protect_secret(to_bytes("y"), Minting::refused)) << "an existing key is used";
}

TEST_F(SealedBlob, KeyFileOpenToOthersIsRefused) {
    const Bytes blob = protect_secret(to_bytes("x")).value();
    // Any permission bit for the group or for others is refused, each on its own.
    for (const char* mode : {"0644", "0640", "0660", "0620", "0610", "0604", "0602", "0601"}) {
        // The mode stays a string so that the same digits can be looked for in the error text;
        // base 8 turns "0640" into the bits 0640.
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
    // The blob from before the loop opens again, so the refused attempts neither replaced nor
    // changed the key.
    EXPECT_EQ(unprotect_secret(blob).value(), to_bytes("x"));
}

TEST_F(SealedBlob, KeyFileOfAnotherOwnerIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_TRUE(protect_secret(to_bytes("x")));
    // Root can read the file whoever owns it, so the refusal below comes from the ownership check
    // and not from a failed open.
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
    // The target is still a valid key with the right size and mode, which leaves the link itself
    // as the only reason to refuse.
    fs::create_symlink(real, key_file_path());
    Result<Bytes> linked = protect_secret(to_bytes("y"));
    ASSERT_FALSE(linked);
    EXPECT_TRUE(linked.error_text().ends_with("is a symbolic link")) << linked.error_text();

    // This removes the link, not its target. Were the link left, write_bytes would write through
    // it into elsewhere.key.
    fs::remove(key_file_path());
    write_bytes(key_file_path(), Bytes(31, 0x07));
    // write_bytes leaves the mode to the umask; without owner-only permissions the mode check
    // could refuse the file before its size is looked at.
    fs::permissions(key_file_path(), fs::perms::owner_read | fs::perms::owner_write);
    Result<Bytes> short_key = protect_secret(to_bytes("y"));
    ASSERT_FALSE(short_key);
    EXPECT_TRUE(short_key.error_text().ends_with("does not hold a 32-byte key")) << short_key.error_text();
}

}  // namespace
}  // namespace kx::settings::test
