// LogTest.cpp: the log's line shapes and the debug lines' switch.
#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace eng {
namespace {

// Captures stderr and compares all of it, so an extra line fails as surely as a missing one. A
// line is a level letter, a slash, the tag, a colon and the formatted text; an empty message still
// gives a line. The switch is global, so tests that turn it off turn it on again.
TEST(Log, WritesTaggedDebugLinesToStderrUnlessDisabled) {
    ::testing::internal::CaptureStderr();
    logDebug("main", "nation code %s", "kr");
    logDebug("main", "language code %d", 1);
    logDebug("main", "%s", "");
    setLogEnabled(false);
    logDebug("main", "hidden %d", 2);
    setLogEnabled(true);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "D/main: nation code kr\nD/main: language code 1\nD/main: \n");
}

TEST(Log, WarningsShowEvenWithTheDebugLinesOff) {
    ::testing::internal::CaptureStderr();
    setLogEnabled(false);
    logWarning("main", "saving %s failed", "prefs");
    logDebug("main", "hidden");
    setLogEnabled(true);
    logWarning("more", "%s", "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "W/main: saving prefs failed\nW/more: \n");
}

TEST(Log, KeepsLongMessagesWhole) {
    // The closing bar in the format would be lost if the 5000 characters were cut.
    std::string text(5000, 'x');
    ::testing::internal::CaptureStderr();
    logDebug("jni", "%s|", text.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "D/jni: " + text + "|\n");
}

}  // namespace
}  // namespace eng
