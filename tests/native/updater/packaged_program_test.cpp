// A program that a system package installed, or that another user owns, is
// never replaced by the updater: the check names the package, install refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "updater/program_file.hpp"
#include "support/update_site.hpp"

namespace kx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Gives each test an update site with an empty package database, so a program counts as packaged
// only after the test writes a list.
class PackagedProgramTest : public ::testing::Test {
protected:
    PackagedProgramTest() { std::filesystem::create_directory(site.config.package_database); }

    // A dpkg file list in the site's package database.
    void write_list(const std::string& name, const std::string& content) {
        write_file(site.config.package_database / name, content);
    }

    UpdateSite site;
};

// One file in the package database and whether it should make the program count as packaged. The
// two flags are separate because a list can name the program and still belong to the wrong
// package.
struct ListCase {
    const char* name;
    const char* list_file;
    bool names_program;  // the list holds the program's path as one line
    bool packaged;
};

class FileListTest : public PackagedProgramTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(FileListTest, OnlyTheConsolesOwnPackageListingTheProgramCounts) {
    const auto& c = GetParam();
    const auto program = site.program.string();
    // The near miss appends "-old" to the program's path, so a search for the path as a mere
    // prefix or substring would wrongly match; a whole line has to be equal.
    write_list(c.list_file, "/.\n/usr\n" + (c.names_program ? program : program + "-old") + "\n/usr/share\n");
    auto package = updater::installing_package(site.program, site.config.package_database);
    EXPECT_EQ(package, c.packaged ? std::optional<std::string>("korvane-admin") : std::nullopt);
}

// The file name must be the package's name, optionally with an architecture after a colon, and end
// in ".list"; "korvane-admin-extras" merely shares the beginning. The first field also becomes the
// test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Lists, FileListTest,
                         ::testing::Values(ListCase{"Own", "korvane-admin.list", true, true},
                                           ListCase{"OwnWithArchitecture", "korvane-admin:amd64.list", true, true},
                                           ListCase{"OtherPackage", "korvane-admin-extras.list", true, false},
                                           ListCase{"OtherPath", "korvane-admin.list", false, false},
                                           ListCase{"NotAList", "korvane-admin.md5sums", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackagedProgramTest, APackagedProgramIsOfferedThroughItsPackageAndNeverReplaced) {
    write_list("korvane-admin.list", site.program.string() + "\n");
    site.publish("0.3.0", "new program");

    auto update = updater::check_for_update(site.config);
    ASSERT_TRUE(update.ok()) << update.error_text();
    ASSERT_TRUE(update->has_value());
    // The check still succeeds and offers the version; the package name travels with it in the
    // JSON.
    EXPECT_EQ(updater::update_json(**update)["package"], "korvane-admin");

    auto installed = updater::download_and_install(site.config, **update, {});
    ASSERT_FALSE(installed.ok());
    EXPECT_THAT(installed.error_text(), StartsWith("Update refused: "));
    EXPECT_THAT(installed.error_text(), HasSubstr("korvane-admin package"));
    // No request for the package file means that the refusal came before the download, not after
    // it.
    EXPECT_EQ(site.server.hits(site.package_path("0.3.0")), 0);
    EXPECT_EQ(read_file(site.program), site.old_program);
}

TEST_F(PackagedProgramTest, AProgramOfAnotherUserIsNeverReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the file to another user needs root";
    // The process runs as root at this point, so handing the file to uid 65534 makes its owner
    // differ from the running user.
    ASSERT_EQ(::chown(site.program.c_str(), 65534, 65534), 0);
    site.publish("0.3.0", "new program");

    auto update = updater::check_for_update(site.config);
    ASSERT_TRUE(update.ok() && update->has_value());
    // No list was written, so the package is null: the check offers the update as usual, and the
    // foreign owner matters only to the install below.
    EXPECT_EQ(updater::update_json(**update)["package"], nullptr);

    auto installed = updater::download_and_install(site.config, **update, {});
    ASSERT_FALSE(installed.ok());
    EXPECT_THAT(installed.error_text(), StartsWith("Update refused: "));
    EXPECT_THAT(installed.error_text(), HasSubstr("belongs to another user"));
    EXPECT_EQ(site.server.hits(site.package_path("0.3.0")), 0);
    EXPECT_EQ(read_file(site.program), site.old_program);
}

}  // namespace
}  // namespace kx::test
