// StatusLineTest.cpp: the host's status line and the line it asks the player to type.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/StatusLine.h"

namespace eng::test {
namespace {

// Drives the status line singleton and records its two outlets: observer events in seen, given
// answers in answers. Both handlers capture the fixture, so the line is reset after each test as
// well as before. An open question hides the ordinary text and takes typing and keys until Enter
// or Back closes it.
class StatusLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        line().reset();
        line().setObserver([this](const char* ev, const std::string& text) { seen.emplace_back(ev, text); });
        line().setAnswerHandler([this](const std::string& text) { answers.push_back(text); });
    }
    void TearDown() override { line().reset(); }
    static StatusLine& line() { return StatusLine::instance(); }

    std::vector<std::pair<std::string, std::string>> seen;
    std::vector<std::string> answers;
};

TEST_F(StatusLineTest, ATextIsShownAndReportedOncePerChange) {
    line().setText("Looking for an opponent...");
    line().setText("Looking for an opponent...");
    line().setText("");
    EXPECT_EQ(line().shown(), "");
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"status", "Looking for an opponent..."}, {"status", ""}}));
}

TEST_F(StatusLineTest, AnAskedLineTakesTypingUpToItsLimitAndGivesItBackOnEnter) {
    line().setText("idle");
    line().ask("Friend's code", 4);
    EXPECT_EQ(line().shown(), "Friend's code: _");
    // Control characters are dropped: neither the newline nor the delete byte counts or ends the
    // question.
    line().type("ab\n\x7f");
    line().type("\xC3\xA9xyz");  // é is one character
    // The limit of 4 counts characters, not bytes: a, b, é and x fit, while y and z are lost.
    EXPECT_EQ(line().typed(), "ab\xC3\xA9x");
    line().erase();
    line().erase();
    // Two erasures take x and then é, with both its bytes.
    EXPECT_EQ(line().typed(), "ab");
    EXPECT_TRUE(line().takeKey(KeyCode::A));  // letters come as text; the key never reaches the game
    EXPECT_EQ(line().typed(), "ab");
    EXPECT_TRUE(line().takeKey(KeyCode::Enter));
    EXPECT_FALSE(line().asking());
    EXPECT_EQ(answers, std::vector<std::string>{"ab"});
    EXPECT_EQ(line().shown(), "idle");
    // With no question open, Enter is left to the caller.
    EXPECT_FALSE(line().takeKey(KeyCode::Enter));
}

TEST_F(StatusLineTest, BackGivesUpWithAnEmptyAnswerAndTypingAfterwardsIsIgnored) {
    line().ask("Code", 6);
    line().type("A");
    EXPECT_TRUE(line().takeKey(KeyCode::Back));
    line().type("B");
    line().erase();
    // The question is closed, so this adds no second answer.
    line().submit();
    EXPECT_EQ(answers, std::vector<std::string>{""});
    EXPECT_EQ(seen.front(), (std::pair<std::string, std::string>{"ask", "Code"}));
}

}  // namespace
}  // namespace eng::test
