// UserDefaultTest.cpp: stored settings round-trip, survive damaged files and writers killed
// mid-write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "TempDir.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace eng {
namespace {

// Stores settings through the UserDefault singleton into a file in a fresh directory and reads
// them back. Setters change memory only, flush writes the file, and reload replaces memory with
// what the file holds, so a test that means to check the file must flush and reload before it
// reads. The remaining tests put damaged, handwritten or unreadable content in the file's place,
// or kill a process while it writes.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path comes first, since reload reads from wherever it points; the other order would
        // load settings from the previous place.
        FileUtils::instance().setWritablePath(dir_.path());
        settings().reload();
    }
    void TearDown() override {
        FileUtils::instance().setWritablePath("");
        // Drops this test's values from the shared instance, which outlives the fixture.
        settings().reload();
    }
    static UserDefault& settings() { return UserDefault::instance(); }

    test::TempDir dir_;
};

TEST_F(UserDefaultTest, AnyStringSurvivesAFlushAndReload) {
    // Covers what a JSON writer can get wrong: quotes, control characters, an embedded NUL, bytes
    // that are not UTF-8, and text that merely looks like an escape.
    const std::string values[] = {
        "",
        "20220101",
        "line one\nline two\r\n",
        "quote \" backslash \\ slash / brace } comma , colon :",
        "한국어 日本語 ไทย हिन्दी 😀",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f tab\t",
        "\xff\xfe not UTF-8 \xc3 \xed\xa0\x80",
        "\\u0041 stays text",
    };
    for (std::size_t i = 0; i < std::size(values); ++i)
        settings().setStringForKey("K" + std::to_string(i), values[i]);
    // Keys need the same escaping as values.
    settings().setStringForKey("key \"with\"\nodd chars", "v");
    ASSERT_TRUE(settings().flush());

    settings().reload();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(i);
        // The default differs from every stored value, so a lost entry cannot pass for the stored
        // empty string.
        EXPECT_EQ(settings().getStringForKey("K" + std::to_string(i), "absent"), values[i]);
    }
    EXPECT_EQ(settings().getStringForKey("key \"with\"\nodd chars"), "v");
}

TEST_F(UserDefaultTest, IntegersAndBooleansRoundTripAndMismatchesFallBack) {
    settings().setIntegerForKey("POLICY_VER", 20220101);
    settings().setIntegerForKey("MIN", INT_MIN);
    settings().setIntegerForKey("MAX", INT_MAX);
    settings().setBoolForKey("ON", true);
    settings().setBoolForKey("OFF", false);
    settings().setStringForKey("TEXT", "12abc");
    // Larger than INT_MAX, which is 2147483647, so it is a number that no int can hold.
    settings().setStringForKey("HUGE", "99999999999");
    ASSERT_TRUE(settings().flush());
    settings().reload();

    EXPECT_EQ(settings().getIntegerForKey("POLICY_VER"), 20220101);
    EXPECT_EQ(settings().getIntegerForKey("MIN"), INT_MIN);
    EXPECT_EQ(settings().getIntegerForKey("MAX"), INT_MAX);
    EXPECT_TRUE(settings().getBoolForKey("ON", false));
    // The default is the opposite of the stored value; a lost entry would return true.
    EXPECT_FALSE(settings().getBoolForKey("OFF", true));
    // An integer can also be read as its decimal text.
    EXPECT_EQ(settings().getStringForKey("POLICY_VER"), "20220101");

    // Text that only begins with digits is not cut down to 12, and a number out of range is not
    // clamped: both give the caller's default, as does a boolean read as an integer.
    EXPECT_EQ(settings().getIntegerForKey("TEXT", 7), 7);
    EXPECT_EQ(settings().getIntegerForKey("HUGE", 7), 7);
    EXPECT_EQ(settings().getIntegerForKey("ON", 7), 7);
    EXPECT_TRUE(settings().getBoolForKey("TEXT", true));
    EXPECT_EQ(settings().getIntegerForKey("CDN_CHKDAY"), 0);
    EXPECT_EQ(settings().getStringForKey("AGREE_SAVETIME"), "");
}

TEST_F(UserDefaultTest, ValuesWithoutFlushStayInMemoryOnly) {
    settings().setStringForKey("A", "flushed");
    ASSERT_TRUE(settings().flush());
    // Overwrites a flushed value in memory only, so the reload below has to bring the flushed one
    // back.
    settings().setStringForKey("A", "not flushed");
    settings().setStringForKey("B", "not flushed");
    EXPECT_EQ(settings().getStringForKey("A"), "not flushed");

    settings().reload();
    EXPECT_EQ(settings().getStringForKey("A"), "flushed");
    EXPECT_EQ(settings().getStringForKey("B", "absent"), "absent");
}

TEST_F(UserDefaultTest, DamagedFilesReadAsEmptyAndAreReplacedByTheNextFlush) {
    // Some rows contain a readable A, such as the object without its closing brace. They still
    // count as damaged: a file is taken whole or not at all, and null or an array is no valid
    // value.
    const std::string damaged[] = {
        "",
        "not json",
        "{\"A\":\"cut short",
        "{\"A\":\"1\"",
        "{\"A\":null}",
        "{\"A\":[1,2]}",
        "{\"A\":\"1\"} trailing",
        "{\"A\":\"bad escape \\q\"}",
        "{\"A\":\"raw\nnewline\"}",
        std::string("\x89PNG\r\n\x1a\n\0\0", 10),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        dir_.write("UserDefault.json", text);
        settings().reload();
        EXPECT_EQ(settings().getStringForKey("A", "fallback"), "fallback");
        settings().setStringForKey("B", "fresh");
        // Damage must not block later saves, so the flush has to replace the bad file with a good
        // one.
        ASSERT_TRUE(settings().flush());
        settings().reload();
        EXPECT_EQ(settings().getStringForKey("B"), "fresh");
    }
}

TEST_F(UserDefaultTest, AcceptsHandWrittenNumbersAndLiterals) {
    dir_.write("UserDefault.json",
               " { \"CDN_CHKDAY\" : 7 , \"ON\": true, \"NAME\": \"\\u00e9\\ud83d\\ude00\" }\n");
    settings().reload();
    EXPECT_EQ(settings().getIntegerForKey("CDN_CHKDAY"), 7);
    EXPECT_TRUE(settings().getBoolForKey("ON"));
    EXPECT_EQ(settings().getStringForKey("NAME"), "é😀");
}

TEST_F(UserDefaultTest, AFileStartingWithAByteOrderMarkIsReadThroughIt) {
    dir_.write("UserDefault.json",
               "\xEF\xBB\xBF{\"POLICY_VER\":\"20220101\",\"AGREE_SAVETIME\":\"1700000000\"}\n");
    settings().reload();
    EXPECT_EQ(settings().getIntegerForKey("POLICY_VER"), 20220101);
    EXPECT_EQ(settings().getStringForKey("AGREE_SAVETIME"), "1700000000");
    // Only two of the mark's three bytes, so they are not skipped and the file no longer parses;
    // the default -1 comes back.
    dir_.write("UserDefault.json", "\xEF\xBB{\"POLICY_VER\":\"1\"}");
    settings().reload();
    EXPECT_EQ(settings().getIntegerForKey("POLICY_VER", -1), -1) << "a broken mark is no mark";
}

TEST_F(UserDefaultTest, UnreadableFileReadsAsEmpty) {
    std::filesystem::create_directories(dir_.file("UserDefault.json"));  // a directory in its place
    settings().reload();
    EXPECT_EQ(settings().getStringForKey("A", "fallback"), "fallback");
    // The settings file cannot take the place of the directory, and flush reports that through its
    // result.
    EXPECT_FALSE(settings().flush());
}

// A writer process flushes two complete values in turn until it is killed; whatever moment the
// kill lands on, the file holds one of them whole.
TEST_F(UserDefaultTest, AWriterKilledAtAnyMomentLeavesACompleteValue) {
    // The two values differ in length, 150008 and 170017 bytes, and in their first and last parts,
    // so a truncated or mixed file equals neither. Their size also makes each write take longer,
    // which gives the kill more chance to land inside one.
    const std::string oldValue = "old:" + std::string(150000, 'o') + ":end";
    const std::string newValue = "new:" + std::string(170000, 'n') + "\n\"quoted\":end";
    settings().setStringForKey("V", oldValue);
    // A child may be killed before its first write, so the file needs a complete value beforehand.
    ASSERT_TRUE(settings().flush());

    constexpr int kRuns = 200;
    // The delay grows by 137 microseconds per run and wraps at 4000: run 29 waits 3973 and run 30
    // waits 110, so later rounds fall between the moments tried before.
    for (int run = 0; run < kRuns; ++run) {
        // The child gets a copy of the settings and the same path. Its setters do not touch the
        // parent's memory; the two share only the file.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20);  // never outlive a parent that failed to kill us
            // Has no way out, so the child never returns into the test framework or removes the
            // parent's directory.
            for (bool flip = true;; flip = !flip) {
                UserDefault::instance().setStringForKey("V", flip ? newValue : oldValue);
                UserDefault::instance().flush();
            }
        }
        // Spread the kills over the first flushes: before, during and between writes.
        ::usleep(static_cast<useconds_t>((run * 137) % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing writes while the parent reads, and no
        // finished child is left over from any run.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        // Without this the parent would compare the value in its own memory and not the one in the
        // file.
        settings().reload();
        std::string value = settings().getStringForKey("V", "missing");
        ASSERT_TRUE(value == oldValue || value == newValue)
            << "run " << run << ": " << value.size() << " bytes, starting " << value.substr(0, 12);
    }
}

}  // namespace
}  // namespace eng
