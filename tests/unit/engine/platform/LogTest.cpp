// LogTest.cpp: the debug log's line shape and its switch.
#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace eng {
namespace {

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

TEST(Log, KeepsLongMessagesWhole) {
    std::string text(5000, 'x');
    ::testing::internal::CaptureStderr();
    logDebug("jni", "%s|", text.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "D/jni: " + text + "|\n");
}

}  // namespace
}  // namespace eng
