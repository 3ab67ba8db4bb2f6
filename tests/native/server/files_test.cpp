// The file commands: saving a PDF built by the UI, writing a text file and
// opening the vendor's download pages.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <vector>

#include "build_settings.hpp"
#include "command_table.hpp"
#include "core/util/base64.hpp"
#include "core/server/local_files.hpp"
#include "core/server/relay_commands.hpp"
#include "core/settings/settings_store.hpp"
#include "support/fixture.hpp"
#include "support/registry_calls.hpp"

namespace kx::test {
namespace {

using server::open_external_url;
using server::save_and_open_pdf;
using server::write_file;

// Reads the file byte for byte. A file that cannot be opened gives an empty string, so a
// comparison with expected content still fails.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FilesTest : public ServerModuleTest {
protected:
    // Where downloads go while USERPROFILE is set. The tests that unset the variable spell out
    // their own expected folder.
    std::filesystem::path downloads() const { return home.root() / "USERPROFILE" / "Downloads"; }
};

TEST_F(FilesTest, PdfNamesLoseTheNineForbiddenCharacters) {
    struct Case {
        std::string filename;
        std::string saved_as;
    };
    for (const Case& c :
         {Case{"Q1/2024: sales?.pdf", "Q12024 sales.pdf"}, Case{"a\"b*c<d>e\\f|g", "abcdefg"},
          Case{"???", "report.pdf"},
          // The same name again is saved beside the first one.
          Case{"  \t", "report (1).pdf"}, Case{" kept spaces ", " kept spaces "}, Case{"", "report (2).pdf"}}) {
        auto result = save_and_open_pdf(ctx, path_arg(c.filename), util::encode_base64("%PDF-1.7 " + c.filename));
        ASSERT_TRUE(result.ok()) << result.error_text();
        EXPECT_EQ(*result, (downloads() / c.saved_as).string());
        EXPECT_EQ(read_file(*result), "%PDF-1.7 " + c.filename);
        EXPECT_EQ(opener.paths().back(), *result);
    }
}

TEST_F(FilesTest, AnExistingFileIsKeptAndTheNewOneNumbered) {
    std::vector<std::string> saved;
    for (const char* data : {"first", "second", "third"}) {
        auto result = save_and_open_pdf(ctx, path_arg("r.pdf"), util::encode_base64(data));
        ASSERT_TRUE(result.ok()) << result.error_text();
        saved.push_back(*result);
    }
    EXPECT_EQ(saved, (std::vector<std::string>{(downloads() / "r.pdf").string(), (downloads() / "r (1).pdf").string(),
                                               (downloads() / "r (2).pdf").string()}));
    EXPECT_EQ(read_file(saved[0]), "first");
    EXPECT_EQ(read_file(saved[2]), "third");
    EXPECT_EQ(opener.paths(), saved);
}

TEST_F(FilesTest, NumberedNamesKeepTheExtension) {
    struct Case {
        const char* name;
        const char* numbered;
    };
    for (const Case& c :
         {Case{"r.pdf", "r (3).pdf"}, Case{"archive.tar.gz", "archive.tar (3).gz"}, Case{"README", "README (3)"},
          Case{".hidden", ".hidden (3)"}, Case{"Звіт.pdf", "Звіт (3).pdf"}}) {
        EXPECT_EQ(server::numbered_name(c.name, 3), c.numbered) << c.name;
    }
}

TEST_F(FilesTest, ASavedFileHasTheUsersDefaultPermissions) {
    const mode_t previous = ::umask(027);
    auto result = save_and_open_pdf(ctx, path_arg("r.pdf"), util::encode_base64("x"));
    ::umask(previous);
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(std::filesystem::status(*result).permissions(), std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_write |
                                                                  std::filesystem::perms::group_read);
}

TEST_F(FilesTest, WithoutUserProfileTheXdgDownloadFolderIsUsed) {
    ::unsetenv("USERPROFILE");
    std::ofstream(home.root() / "XDG_CONFIG_HOME" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n";
    auto result = save_and_open_pdf(ctx, path_arg("r.pdf"), util::encode_base64("x"));
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(*result, (home.root() / "HOME" / "Téléchargements" / "r.pdf").string());
}

TEST_F(FilesTest, PdfDataMustBeCanonicalBase64) {
    for (const char* bad : {"abc", "ab$=", "QQ=", "QR==", "QQ==QQ=="}) {
        auto result = save_and_open_pdf(ctx, path_arg("r.pdf"), bad);
        ASSERT_FALSE(result.ok()) << bad;
        EXPECT_TRUE(result.error_text().starts_with("Invalid base64: ")) << result.error_text();
    }
    EXPECT_FALSE(std::filesystem::exists(downloads() / "r.pdf"));
}

TEST_F(FilesTest, WithoutUserProfileTheDownloadsFolderIsInTheSettingsFolder) {
    ::unsetenv("USERPROFILE");
    auto result = save_and_open_pdf(ctx, path_arg("r.pdf"), util::encode_base64("x"));
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(*result, (settings::settings_dir() / "Downloads" / "r.pdf").string());
}

TEST_F(FilesTest, WriteFileCreatesOrReplacesTheFile) {
    const auto path = home.root() / "client.conf";
    ASSERT_TRUE(write_file(ctx, path_arg(path.string()), "old").ok());
    ASSERT_TRUE(write_file(ctx, path_arg(path.string()), "server=1.2.3.4\nkey=é\n").ok());
    EXPECT_EQ(read_file(path), "server=1.2.3.4\nkey=é\n");
}

TEST_F(FilesTest, WriteFileLeavesTheFileToItsOwnerOnly) {
    const auto fresh = home.root() / "fresh.conf";
    const auto wide = home.root() / "wide.conf";
    std::ofstream(wide) << "old";
    std::filesystem::permissions(wide, std::filesystem::perms(0666));
    for (const auto& path : {fresh, wide}) {
        ASSERT_TRUE(write_file(ctx, path_arg(path.string()), "{\"auth_key\":\"k\"}").ok());
        EXPECT_EQ(std::filesystem::status(path).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << path;
        EXPECT_EQ(read_file(path), "{\"auth_key\":\"k\"}");
    }
}

TEST_F(FilesTest, WriteFileDoesNotCreateFolders) {
    const auto path = (home.root() / "no-such-folder" / "client.conf").string();
    auto result = write_file(ctx, path_arg(path), "x");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), "Failed to write " + path + ": No such file or directory");
}

// The system's file calls end a path at its first NUL byte, so a path
// holding one would name another file: every file command refuses it before
// anything is written or fetched.
TEST_F(FilesTest, EveryFileCommandRefusesAPathHoldingANulByte) {
    const std::string nul(1, '\0');
    const std::string path_with_nul = (home.root() / "client.conf").string() + nul + ".sh";
    struct Case {
        const char* command;
        const char* key;
        Json args;
    };
    const Case cases[] = {
        {"write_file", "path", {{"path", path_with_nul}, {"content", "x"}}},
        {"save_and_open_pdf", "filename", {{"filename", "r.pdf" + nul + ".exe"}, {"dataBase64", "eA=="}}},
        {"api_download_file", "savePath", {{"endpoint", "/api/f"}, {"savePath", path_with_nul}}},
        {"api_download_file", "savePath", {{"endpoint", "/api/f"}, {"savePath", "r.pdf" + nul + ".exe"}}},
    };
    const CommandRegistry commands = build_command_table();
    for (const Case& c : cases) {
        const Json& path = c.args.at(c.key);
        auto result = test::call_registered(commands, ctx, unknown_command_text, c.command, c.args);
        ASSERT_FALSE(result.ok()) << c.command;
        EXPECT_EQ(result.error_text(), std::string("invalid args `") + c.key + "` for command `" + c.command +
                                           "`: invalid value: string " + path.dump() +
                                           ", expected a path without NUL bytes");
    }
    EXPECT_FALSE(std::filesystem::exists(home.root() / "client.conf"));
    EXPECT_FALSE(std::filesystem::exists(downloads() / "r.pdf"));
    EXPECT_TRUE(opener.paths().empty());
}

// Files of one folder, by name.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The order of a directory listing is unspecified, hence the sort before names are compared.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FilesTest, WriteFileReplacesTheFileAsAWhole) {
    const auto folder = home.root() / "exports";
    std::filesystem::create_directory(folder);
    const auto path = folder / "keylog.csv";
    ASSERT_TRUE(write_file(ctx, path_arg(path.string()), "old rows").ok());
    std::ifstream reader(path, std::ios::binary);  // a reader that opened the file before the write
    ASSERT_TRUE(write_file(ctx, path_arg(path.string()), "new rows").ok());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old rows");
    EXPECT_EQ(read_file(path), "new rows");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"keylog.csv"});
}

TEST_F(FilesTest, AWriteThatFailsHalfwayLeavesTheOldFileAndNoTemporaryFile) {
    const auto folder = home.root() / "exports";
    std::filesystem::create_directory(folder);
    const auto path = folder / "keylog.csv";
    ASSERT_TRUE(write_file(ctx, path_arg(path.string()), "old rows").ok());

    // A file size limit makes the write fail after its first bytes, as a full disk would.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto result = write_file(ctx, path_arg(path.string()), std::string(100, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), "Failed to write " + path.string() + ": File too large");
    EXPECT_EQ(read_file(path), "old rows");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"keylog.csv"});
}

TEST_F(FilesTest, OnlyTheDownloadSiteCanBeOpened) {
    const std::string allowed = std::string(build::release_downloads_base) + "agent/KorvaneAgent.msi";
    ASSERT_TRUE(open_external_url(ctx, allowed).ok());
    EXPECT_EQ(opener.uris(), std::vector<std::string>{allowed});

    // The folder must be the address's prefix: not embedded in a foreign address,
    // not a longer host or folder name, not left again through dot segments.
    const std::string base = build::release_downloads_base;
    const std::size_t host_end = base.find('/', base.find("://") + 3);
    // Each entry breaks a simpler check. A search for the base anywhere would accept it inside a
    // path or a query; a prefix without the closing slash would accept "-other". The dot segments
    // appear plain, percent-encoded in mixed case and with a backslash, because a browser may
    // resolve all of these and leave the folder.
    const std::string others[] = {
        "https://example.com/",
        "file:///etc/passwd",
        "",
        "https://example.com/" + base + "x",
        "https://example.com/?next=" + base,
        " " + base + "x",
        base.substr(0, host_end) + ".example.com" + base.substr(host_end) + "x",
        base.substr(0, host_end) + "@example.com" + base.substr(host_end) + "x",
        base.substr(0, base.size() - 1) + "-other/x",
        base.substr(0, base.size() - 1),
        base + "../admin",
        base + "agent/../../admin",
        base + "%2e%2E/admin",
        base + "..\\admin",
        base + "./x",
    };
    for (const std::string& other : others) {
        auto result = open_external_url(ctx, other);
        ASSERT_FALSE(result.ok()) << other;
        EXPECT_EQ(result.error_text(), "url not allowed");
    }
    // The counterparts that must pass: dots inside a longer segment are not a dot segment, a query
    // does not change the folder, and the base address alone is allowed.
    for (const std::string& inside : {base + "agent/v1..2/x.msi", base + "x?back=../y", base}) {
        ASSERT_TRUE(open_external_url(ctx, inside).ok()) << inside;
    }
    // One address from the start and three from the last loop. None of the refused ones may have
    // reached the opener.
    EXPECT_EQ(opener.uris().size(), 4u);
}

// The address itself is allowed, so the call gets as far as the opener, whose error text is passed
// on unchanged.
TEST_F(FilesTest, AFailureToStartTheBrowserIsReported) {
    opener.fail_with("no browser");
    auto result = open_external_url(ctx, std::string(build::release_downloads_base) + "x");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), "no browser");
}

}  // namespace
}  // namespace kx::test
