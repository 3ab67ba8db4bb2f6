// Atomic writes in a real temporary folder: the target holds the old or the
// new content, and no hidden file is left behind either way.
#include "core/util/atomic_file.hpp"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kx::util {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    AtomicFileTest() {
        // mkdtemp writes the chosen name over the six X's, so it needs a writable string that it
        // can change in place.
        std::string pattern = (fs::temp_directory_path() / "kx-atomic-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~AtomicFileTest() override { fs::remove_all(dir); }

    // A missing file and an empty one both read as "", so tests pair this with names() or a check
    // of the write's result.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Dot files are listed too, which is how a leftover hidden file shows up. Sorted because
    // directory order is unspecified.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // lstat describes a link itself instead of its target. The mask drops the file type bits and
    // keeps the permissions, so a regular file gives plain 0600.
    static mode_t mode_of(const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    fs::path dir;
};

TEST_F(AtomicFileTest, WritesANewFileOrReplacesTheOldOne) {
    const fs::path target = dir / "config.json";
    // One target goes through three passes: created, replaced by an empty file, then replaced by
    // 200000 bytes. An empty content must still replace the old one.
    for (const std::string& content : {std::string("first"), std::string(), std::string(200000, 'x')}) {
        ASSERT_TRUE(write_file_atomically(target, content, 0600).ok());
        EXPECT_EQ(read(target), content);
        EXPECT_EQ(mode_of(target), 0600u);
        EXPECT_EQ(names(), std::vector<std::string>{"config.json"});
    }
}

TEST_F(AtomicFileTest, KeepExistingLeavesAFileThatIsThere) {
    const fs::path target = dir / "seal.key";
    ASSERT_TRUE(write_file_atomically(target, "one", 0600, Placement::keep_existing).ok());
    // The refusal must come from placing the file, and the loser's hidden file must go too, as the
    // listing below confirms.
    auto second = write_file_atomically(target, "two", 0600, Placement::keep_existing);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error_text(), "File exists");
    EXPECT_EQ(read(target), "one");
    EXPECT_EQ(names(), std::vector<std::string>{"seal.key"});
}

TEST_F(AtomicFileTest, ReplacesALinkRatherThanWritingThroughIt) {
    const fs::path elsewhere = dir / "elsewhere";
    ASSERT_TRUE(write_file_atomically(elsewhere, "untouched", 0600).ok());
    fs::create_symlink(elsewhere, dir / "target");
    ASSERT_TRUE(write_file_atomically(dir / "target", "new", 0600).ok());
    EXPECT_FALSE(fs::is_symlink(dir / "target"));
    EXPECT_EQ(read(dir / "target"), "new");
    // Writing through the link would have put "new" here.
    EXPECT_EQ(read(elsewhere), "untouched");
}

TEST_F(AtomicFileTest, AnUnplacedFileIsRemovedAndTheTargetKept) {
    const fs::path target = dir / "program";
    ASSERT_TRUE(write_file_atomically(target, "old", 0755).ok());
    {
        auto file = AtomicFile::create(target, 0600);
        ASSERT_TRUE(file.ok()) << file.error_text();
        // write, set_mode and commit return a fault that converts to true on failure, so
        // EXPECT_FALSE means the step succeeded.
        EXPECT_FALSE(file->write("half"));
        // The target and the hidden file, while the handle lives. Leaving the scope without commit
        // is what removes the second.
        EXPECT_EQ(names().size(), 2u);
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"program"});
}

TEST_F(AtomicFileTest, SetsTheModeBeforeTheFileIsPlaced) {
    auto file = AtomicFile::create(dir / "program", 0600);
    ASSERT_TRUE(file.ok());
    EXPECT_FALSE(file->write("#!/bin/sh\n"));
    // Comes before commit, so the file never appears under its final name with the narrower 0600
    // it was created with.
    EXPECT_FALSE(file->set_mode(0755));
    EXPECT_FALSE(file->commit());
    EXPECT_EQ(mode_of(dir / "program"), 0755u);
    EXPECT_EQ(names(), std::vector<std::string>{"program"});
}

TEST_F(AtomicFileTest, FailuresNameTheStepAndTheSystemText) {
    auto missing = write_file_atomically(dir / "gone" / "file", "x", 0600);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error_text(), "No such file or directory");

    // A folder in the target's place: the rename fails, the hidden file goes.
    fs::create_directory(dir / "taken");
    fs::create_directory(dir / "taken" / "inner");
    {
        // Creating succeeds, because the hidden file goes beside the target; the folder gets in
        // the way at the rename.
        auto file = AtomicFile::create(dir / "taken", 0600);
        ASSERT_TRUE(file.ok());
        FileFault placed = file->commit();
        EXPECT_EQ(placed.step, FileFault::Step::place);
        EXPECT_EQ(placed.text(), "Is a directory");
    }
    // Checked after the scope ends, since the hidden file may last as long as its handle.
    EXPECT_EQ(names(), std::vector<std::string>{"taken"});
}

}  // namespace
}  // namespace kx::util
