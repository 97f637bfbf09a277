// FileUtilsTest.cpp: asset lookup, the writable directory and atomic replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "TempDir.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Tests lookup, the writable directory and atomic writes on real files in temporary directories.
// The fixture lays out two search directories that share a name, with secret.txt beside them,
// where no relative name may reach it. The search paths, the writable path and the environment
// belong to the whole process: the fixture and ScopedEnv restore what they change, and tests that
// set the writable path finish by setting it to an empty string, which brings back the default.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = files().searchPaths();
        assets_.write("first/sound/a.ogg", "first-a");
        assets_.write("second/sound/a.ogg", "second-a");
        assets_.write("second/sound/b.ogg", "second-b");
        assets_.write("second/..hidden", "dots in a name");
        // The length is given because a plain literal would end at the zero byte, after apple.
        assets_.write("second/Food/1", std::string("apple\0pear", 10));
        std::filesystem::create_directories(assets_.file("second/folder"));
        assets_.write("secret.txt", "outside the search paths");
        // One directory has a closing slash and one has not; both forms must join with a name.
        files().setSearchPaths({assets_.file("first"), assets_.file("second/")});
    }
    void TearDown() override { files().setSearchPaths(saved_); }
    static FileUtils& files() { return FileUtils::instance(); }

    test::TempDir assets_;
    std::vector<std::string> saved_;
};

// a.ogg exists in both directories and the first wins. ..hidden merely begins with two dots, so it
// isn't taken for a step upwards.
TEST_F(FileUtilsTest, FindsAssetsInSearchPathOrder) {
    struct Case {
        const char* name;
        const char* expected;  // below the temporary directory; null: not found
    } cases[] = {
        {"sound/a.ogg", "first/sound/a.ogg"},
        {"sound/b.ogg", "second/sound/b.ogg"},
        {"..hidden", "second/..hidden"},
        {"sound/none.ogg", nullptr},
        {"folder", nullptr},  // a directory is not a file
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = c.expected ? assets_.file(c.expected) : "";
        EXPECT_EQ(files().fullPathForFilename(c.name), expected);
        EXPECT_EQ(files().isFileExist(c.name), c.expected != nullptr);
    }
}

// Each name has .. as a whole component. Joined to the first search directory, ../secret.txt would
// name a file that exists, so an empty result shows the refusal and not a failed search.
TEST_F(FileUtilsTest, RefusesNamesThatClimbOutOfTheSearchPaths) {
    for (const char* name :
         {"../secret.txt", "sound/../../secret.txt", "..", "sound/..", "./../secret.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files().fullPathForFilename(name), "");
        EXPECT_EQ(files().getStringFromFile(name), "");
    }
}

TEST_F(FileUtilsTest, KeepsAbsolutePathsThatExist) {
    std::string secret = assets_.file("secret.txt");
    EXPECT_EQ(files().fullPathForFilename(secret), secret);
    EXPECT_EQ(files().getStringFromFile(secret), "outside the search paths");
    EXPECT_EQ(files().fullPathForFilename(assets_.file("missing.txt")), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsBytes) {
    std::string contents;
    ASSERT_TRUE(files().getContents("Food/1", contents));
    EXPECT_EQ(contents, std::string("apple\0pear", 10));
    EXPECT_EQ(files().getStringFromFile("sound/b.ogg"), "second-b");

    contents = "untouched";
    EXPECT_FALSE(files().getContents("sound/none.ogg", contents));
    EXPECT_EQ(contents, "untouched");
}

// Sets a variable for the life of the object and then restores it; a null value unsets it. name_
// keeps the pointer alone, so the name must outlive the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the text getenv points to may change with the setenv below. old_
        // stays empty if the variable was not set, so the destructor can tell that from an empty
        // value.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FileUtilsDefaultPath, FollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(FileUtils::defaultWritablePath(), "/data/xdg/drelvan/");
    }
    {
        // A relative value is passed over and HOME decides, just as when the variable is unset.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/player/.local/share/drelvan/");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/player/.local/share/drelvan/");
}

TEST(FileUtilsWritablePath, IsCreatedOnDemandAndEndsInSlash) {
    test::TempDir dir;
    FileUtils& files = FileUtils::instance();
    files.setWritablePath(dir.file("nested/data"));
    std::string writable = files.getWritablePath();
    EXPECT_EQ(writable, dir.file("nested/data/"));
    EXPECT_TRUE(std::filesystem::is_directory(writable));

    std::filesystem::remove_all(dir.file("nested"));
    // The getter makes the directory anew, so it doesn't rely on having made it once.
    EXPECT_TRUE(std::filesystem::is_directory(files.getWritablePath())) << "recreated after removal";
    files.setWritablePath("");
}

TEST(FileUtilsWritablePath, ARelativeDirectoryIsPinnedWhenSet) {
    test::TempDir dir;
    FileUtils& files = FileUtils::instance();
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    files.setWritablePath("data");
    // Moved back before the path is read: had the name been resolved only on reading, it would end
    // up under the old directory.
    std::filesystem::current_path(before);
    // canonical is needed because the temporary directory may be reached through a symbolic link,
    // which current_path resolves.
    EXPECT_EQ(files.getWritablePath(), std::filesystem::canonical(dir.path()).string() + "/data/");
    ScopedEnv xdg("XDG_DATA_HOME", dir.file("xdg").c_str());
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), dir.file("xdg/drelvan/")) << "back to the default";
    files.setWritablePath("");
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // The order of a directory_iterator is unspecified, so names are sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileUtilsAtomicWrite, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    test::TempDir dir;
    std::string path = dir.file("iOftenData.json");
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, std::string("second\0!", 8)));
    EXPECT_EQ(test::readFile(path), std::string("second\0!", 8));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, ""));
    EXPECT_EQ(test::readFile(path), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"iOftenData.json"});
}

TEST(FileUtilsAtomicWrite, FailureKeepsWhatWasThere) {
    test::TempDir dir;
    // Renaming a file over a directory fails after the temporary file was written.
    std::filesystem::create_directories(dir.file("taken/inside"));
    EXPECT_FALSE(FileUtils::writeFileAtomically(dir.file("taken"), "new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken/inside")));
    // The temporary file must be cleaned up on this path too.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"taken"});

    EXPECT_FALSE(FileUtils::writeFileAtomically(dir.file("no/such/dir/file.json"), "new"));
}

TEST(FileUtilsWritablePath, StaleTemporariesOfKilledWritersAreRemovedAndNothingElse) {
    test::TempDir dir;
    dir.write("iOftenData.json", "{}");
    dir.write("iOftenData.json.tmp-a1B2c3", "{\"half");
    dir.write("UserDefault.json.tmp-Zz9Yy8", "");
    // The removed names end in .tmp- and six letters or digits; this one has only five after the
    // dash.
    dir.write("notes.tmp-short", "kept: not our pattern");
    FileUtils& files = FileUtils::instance();
    files.setWritablePath(dir.path());
    EXPECT_EQ(files.removeStaleTemporaries(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.file("iOftenData.json")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("notes.tmp-short")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("iOftenData.json.tmp-a1B2c3")));
    files.setWritablePath("");
}

}  // namespace
}  // namespace eng
