// TraceTest.cpp: trace lines, their JSON escaping and the frame number.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/platform/Trace.h"

namespace eng {
namespace {

// Checks how text becomes a JSON string and how events become lines in a file. Trace is a
// singleton: a test opens it on a path in a fresh directory, sends events and reads the file back,
// and the fixture closes it and removes the frame source afterwards. Invalid UTF-8 is replaced
// byte by byte, so the three bytes of an encoded surrogate give three U+FFFD.
TEST(TraceStr, EscapesWhatJsonRequiresAndPassesUtf8Through) {
    struct Case {
        std::string text, json;
    } cases[] = {
        {"sound_and/button.ogg", "\"sound_and/button.ogg\""},
        {"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
        {"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
        {std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"\x7f", "\"\x7f\""},
        {"한국어 ✓ 😀", "\"한국어 ✓ 😀\""},
        {"bad \xff\xc3( end", "\"bad \xef\xbf\xbd\xef\xbf\xbd( end\""},
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // an encoded surrogate
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                  // overlong '/'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Trace::str(c.text), c.json);
    }
}

int64_t g_frame = 0;
int64_t currentFrame() { return g_frame; }

class TraceFile : public ::testing::Test {
protected:
    // A run of the engine earlier in the same process leaves the director as the frame source.
    void SetUp() override { Trace::instance().setFrameSource(nullptr); }
    // Runs before dir_ is destroyed, so the file is closed by the time its directory is removed.
    void TearDown() override {
        Trace::instance().close();
        Trace::instance().setFrameSource(nullptr);
    }
    test::TempDir dir_;
};

TEST_F(TraceFile, WritesOneFlushedObjectPerLineWithTheFrameNumber) {
    Trace& trace = Trace::instance();
    std::string path = dir_.file("trace.jsonl");
    // Dropped and not held back: the exact comparison below would show it if it appeared after the
    // open.
    trace.event("sound", {{"file", Trace::str("ignored: not open")}});
    ASSERT_FALSE(trace.enabled());
    ASSERT_TRUE(trace.open(path));
    EXPECT_TRUE(trace.enabled());

    trace.event("scene", {{"name", Trace::str("MainScene")}});
    // Read while the trace is still open, so the line must already be in the file. Without a frame
    // source the frame is 0.
    EXPECT_EQ(test::readFile(path), "{\"frame\":0,\"ev\":\"scene\",\"name\":\"MainScene\"}\n")
        << "flushed at once";

    trace.setFrameSource(&currentFrame);
    g_frame = 42;
    // Field values are ready-made JSON text: str adds the quotes, while num and boolean give bare
    // values. They follow frame and ev in the order given.
    trace.event("word",
                {{"word", Trace::str("apple")}, {"category", Trace::num(100)}, {"ok", Trace::boolean(true)}});
    EXPECT_EQ(test::readFile(path),
              "{\"frame\":0,\"ev\":\"scene\",\"name\":\"MainScene\"}\n"
              "{\"frame\":42,\"ev\":\"word\",\"word\":\"apple\",\"category\":100,\"ok\":true}\n");
}

TEST_F(TraceFile, EachRunStartsAFreshFile) {
    // The file already holds a line from before; open has to empty it and not append.
    std::string path =
        dir_.write("trace.jsonl", "{\"frame\":9,\"ev\":\"scene\",\"name\":\"FromAnEarlierRun\"}\n");
    ASSERT_TRUE(Trace::instance().open(path));
    Trace::instance().event("save", {{"file", Trace::str("iOftenData.json")}});
    Trace::instance().close();
    EXPECT_FALSE(Trace::instance().enabled());
    Trace::instance().event("save", {{"file", Trace::str("after close")}});
    EXPECT_EQ(test::readFile(path), "{\"frame\":0,\"ev\":\"save\",\"file\":\"iOftenData.json\"}\n");
}

TEST_F(TraceFile, OpenFailsForAnUnwritablePath) {
    // The parent folders do not exist and open does not create them, so it fails and tracing stays
    // off.
    EXPECT_FALSE(Trace::instance().open(dir_.file("no/such/dir/trace.jsonl")));
    EXPECT_FALSE(Trace::instance().enabled());
}

}  // namespace
}  // namespace eng
