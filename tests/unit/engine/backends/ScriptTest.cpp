// ScriptTest.cpp: the headless input script's grammar.
#include <gtest/gtest.h>

#include "engine/backends/EngineRunner.h"
#include "engine/backends/headless/Script.h"

namespace eng::test {
namespace {

using Kind = ScriptCommand::Kind;

// Blank lines and comments are accepted and give Kind::None, while wait shares Kind::Frames with
// frames. The second half checks the values that the commands carry.
TEST(Script, ParsesEveryCommand) {
    struct Case {
        const char* line;
        Kind kind;
    };
    const Case cases[] = {
        {"frames 10", Kind::Frames}, {"wait 0.5", Kind::Frames},    {"tap 240 400", Kind::Tap},
        {"down 1 2", Kind::Down},    {"move 3.5 4", Kind::Move},    {"up 1 2", Kind::Up},
        {"key a", Kind::Key},        {"key back", Kind::Key},       {"key space", Kind::Key},
        {"key enter", Kind::Key},    {"key f1", Kind::FunctionKey}, {"key f12", Kind::FunctionKey},
        {"type AB 2c", Kind::Type},  {"shot menu.png", Kind::Shot}, {"host doneLoginCode true", Kind::Host},
        {"clock +300", Kind::Clock}, {"quit", Kind::Quit},          {"# comment", Kind::None},
        {"   ", Kind::None}};
    for (const Case& c : cases) {
        ScriptCommand command;
        std::string error;
        EXPECT_TRUE(parseScriptLine(c.line, 1, command, error)) << c.line << ": " << error;
        EXPECT_EQ(command.kind, c.kind) << c.line;
    }
    ScriptCommand wait;
    std::string error;
    ASSERT_TRUE(parseScriptLine("wait 2", 1, wait, error));
    // Seconds become frames at 60 a second: 2 * 60 = 120.
    EXPECT_EQ(wait.frames, 120);
    ScriptCommand host;
    ASSERT_TRUE(parseScriptLine("host doneGooPlayMessage 102 22 0 113 17", 1, host, error));
    // The function name stays in front of its arguments, and numbers are kept as text.
    EXPECT_EQ(host.args, (std::vector<std::string>{"doneGooPlayMessage", "102", "22", "0", "113", "17"}));
    ScriptCommand fkey;
    ASSERT_TRUE(parseScriptLine("key f4", 1, fkey, error));
    EXPECT_EQ(fkey.functionKey, 4);
    ScriptCommand typed;
    // The spaces around the text are dropped, but the one inside it is kept, as is the case of the
    // letters.
    ASSERT_TRUE(parseScriptLine("type  Ab 2c  ", 1, typed, error));
    EXPECT_EQ(typed.text, "Ab 2c");
}

// The lines cover missing and surplus arguments, fractions where whole numbers are needed, wrong
// case, unknown commands and a path in a file name. Line number 7 is passed in so that the message
// can be searched for it.
TEST(Script, RejectsMalformedLinesNamingTheLine) {
    const char* bad[] = {"frames",  "frames -1", "frames 1.5", "frames x",      "tap 1",       "tap a b",
                         "key F1",  "key",       "shot a.jpg", "shot ../x.png", "clock 300",   "clock +x",
                         "host",    "quit now",  "jump 1",     "wait nan",      "frames 1e99", "key f0",
                         "key f13", "key f1.5",  "type"};
    for (const char* line : bad) {
        ScriptCommand command;
        std::string error;
        EXPECT_FALSE(parseScriptLine(line, 7, command, error)) << line;
        EXPECT_NE(error.find("line 7"), std::string::npos) << error;
    }
}

// 1e39 is a valid number but exceeds what a float can hold. When both coordinates are too large,
// the message names the first. The quoted value keeps its sign as written.
TEST(Script, NumbersOutOfRangeAreRefusedNamingTheValue) {
    struct Case {
        const char* line;
        const char* value;
    };
    const Case cases[] = {{"clock +1e300", "+1e300"}, {"clock -1e300", "-1e300"},
                          {"clock +2e10", "+2e10"},   {"tap 1e39 -1e39", "1e39"},
                          {"down 0 -1e39", "-1e39"},  {"move 100001 0", "100001"}};
    for (const Case& c : cases) {
        ScriptCommand command;
        std::string error;
        EXPECT_FALSE(parseScriptLine(c.line, 3, command, error)) << c.line;
        EXPECT_NE(error.find(std::string(c.value) + " is out of range"), std::string::npos) << error;
    }
    ScriptCommand edge;
    std::string error;
    // The limits themselves are allowed: 1e10 for the clock and 100000 either way for a position,
    // where 100001 was refused above.
    EXPECT_TRUE(parseScriptLine("clock +1e10", 1, edge, error)) << error;
    EXPECT_TRUE(parseScriptLine("tap -100000 100000", 1, edge, error)) << error;
}

TEST(RunOptionsParsing, KnownOptionsAndLeftovers) {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(RunOptions::parse(
        {"--headless", "--script", "-", "--data-dir", "/tmp/d", "--signed-in", "--quiet", "--lang", "3"},
        options, error));
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.dataDir, "/tmp/d");
    // Options that the parser does not know are no error: they are kept in their order, together
    // with what follows them, so "3" stays behind "--lang".
    EXPECT_EQ(options.unknown, (std::vector<std::string>{"--signed-in", "--lang", "3"}));
    // A known option still fails when its value is absent, as here, or too large, as on the next
    // line.
    EXPECT_FALSE(RunOptions::parse({"--trace"}, options, error));
    EXPECT_FALSE(RunOptions::parse({"--window-scale", "5000"}, options, error));
}

}  // namespace
}  // namespace eng::test
