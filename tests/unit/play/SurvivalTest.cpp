// SurvivalTest.cpp: survival runs played through taps and keys: the score boxes, the celebration
// and the direct step to the next word, the game-over panel with the best three, retry and the
// ways out, and a hint that completes a word.
#include <string>
#include <vector>

#include "PlayTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/Transition.h"
#include "engine/core/WallClock.h"
#include "host/HostMessage.h"
#include "menus/MainScene.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayer.h"
#include "play/BaseScene.h"
#include "play/BoardLayout.h"
#include "rules/dGamehandler.h"

namespace {

using Messages = std::vector<std::vector<int>>;

// From this score on nothing is pre-revealed, so a test knows every hidden letter.
constexpr int kNoRevealScore = 34;

// Turns a letter into its button tag ('c' is 2), finds the row whose range holds it and steps
// right from that row's first key. A character in no row gives a default point, so pass lower-case
// letters only.
eng::Vec2 keyPos(char letter) {
    int tag = letter - 'a';
    for (const board::KeyRow& row : board::kKeyRows)
        if (tag >= row.firstLetter && tag < row.firstLetter + row.count)
            return {row.firstX + board::kKeyStep * static_cast<float>(tag - row.firstLetter), row.y};
    return {};
}

// Compares with the frame the cache holds under that name, so it tells what a sprite shows at this
// moment, even halfway through an animation. Null and nodes that are not sprites give false.
bool showsFrame(eng::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    return sprite &&
           sprite->getSpriteFrame() == eng::SpriteFrameCache::instance().getSpriteFrameByName(frame);
}

// The child of `parent` drawn from the named frame at `at`, or null.
eng::Sprite* findFrame(eng::Node* parent, const std::string& frame, eng::Vec2 at) {
    for (eng::Node* child : parent->getChildren())
        if (showsFrame(child, frame) && child->getPosition() == at) return static_cast<eng::Sprite*>(child);
    return nullptr;
}

// The plain node (a digit row) of `parent` at `at`, or null.
eng::Node* rowAt(eng::Node* parent, eng::Vec2 at) {
    for (eng::Node* child : parent->getChildren())
        if (child->getPosition() == at && dynamic_cast<eng::Sprite*>(child) == nullptr) return child;
    return nullptr;
}

// The digits a row shows, most significant first, for digit frames named prefix + digit + ".webp".
std::string digitsOf(eng::Node* row, const std::string& prefix = "Num") {
    std::string digits;
    // A word instead of digits makes a comparison fail with a readable message when the row is not
    // there.
    if (!row) return "missing";
    // Relies on the row's children being in reading order: frames Num3 and Num5 give "35". A child
    // that matches no digit frame adds nothing, so a wrong prefix yields an empty string.
    for (eng::Node* digit : row->getChildren())
        for (char d = '0'; d <= '9'; ++d)
            if (showsFrame(digit, prefix + d + ".webp")) digits += d;
    return digits;
}

// Gives the first direct child of the class, or null; deeper descendants are not searched.
template <typename T>
T* childOfType(eng::Node* parent) {
    for (eng::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

// Plays survival games through the scene member, which start sets and framesUntilNextScene moves
// on to the following word. The helpers read that member, so a test that changes scenes by other
// means must update it itself.
class Survival : public PlayTestEnv {
protected:
    // These writes go through the data manager, so call this before taking a rareSaves count that
    // later checks compare with.
    void setBest(int first, int second, int third) {
        dDataManager* data = dDataManager::SharedInstance();
        data->saveRareData(DATA_SURVIVALFIRST, first);
        data->saveRareData(DATA_SURVIVALSECOND, second);
        data->saveRareData(DATA_SURVIVALTHIRD, third);
    }
    // The word lists and the game state must be in place before BaseScene::scene() builds the
    // board. Passing kNoRevealScore keeps every letter hidden; lower scores may show some.
    BaseScene* start(const std::string& word, int score = 0) {
        useWord(word);
        dGamehandler* game = dGamehandler::SharedInstance();
        game->mode = MODE_SURVIVAL;
        game->survivalCount = score;
        game->hearts = dGamehandler::kStartHearts;
        scene = run<BaseScene>(BaseScene::scene());
        return scene;
    }
    void guess(const std::string& letters) {
        for (char c : letters) tap(keyPos(c));
    }
    // Nine wrong letters for a word without c..k.
    void lose() { guess("cdefghijk"); }
    // Null when the tag is absent or its node is not a sprite; showsFrame then simply answers
    // false.
    eng::Sprite* heartsDigit() const {
        return dynamic_cast<eng::Sprite*>(scene->getChildByTag(board::tag::kHeartsDigit));
    }
    // Runs frames until another BaseScene runs; returns how many it took, or -1. Fails if a fade
    // ever runs on the way.
    int framesUntilNextScene(int limit) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            // Checked on every frame, because a short fade could otherwise come and go unnoticed
            // between two looks.
            EXPECT_EQ(dynamic_cast<eng::TransitionFade*>(eng::Director::instance().getRunningScene()),
                      nullptr);
            BaseScene* now = running<BaseScene>();
            // A new word means a new BaseScene object, so a changed pointer is the signal. The
            // member follows it, and pointers into the old scene should not be used after this.
            if (now && now != scene) {
                scene = now;
                return n;
            }
        }
        return -1;
    }
    // Counts over the whole trace of the test, so compare it with an earlier count rather than
    // with a fixed number.
    std::size_t rareSaves() const {
        std::size_t n = 0;
        for (const Json::Value& save : traced("save")) n += save["file"].asString() == "iRareData.json";
        return n;
    }
    // The same single word may be drawn again at once.
    void allowSameWord() {
        // Call it after the word is solved and before the next scene draws; the lists hold a
        // single word, which would otherwise count as used.
        dGamehandler::SharedInstance()->overlapWords.clear();
        eng::WallClock::advance(7);
    }
    BaseScene* scene = nullptr;
};

TEST_F(Survival, TheDecorationsShowHeartsTheRunningScoreAndTheBestSoFar) {
    struct Case {
        int score;
        int savedBest;
        const char* now;
        const char* best;
        const char* category;  // the word bank's choice for the score, when it is fixed
    };
    // The best box shows the larger of saved best and running score: 3 against 7 shows 7, while 12
    // against 7 already shows 12 before anything is saved.
    const Case cases[] = {
        {0, 0, "0", "0", "TextFood.webp"},
        {3, 7, "3", "7", "TextAnimal.webp"},
        {7, 7, "7", "7", "TextAnimal.webp"},
        {12, 7, "12", "12", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        setBest(c.savedBest, 0, 0);
        start("ab", c.score);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(showsFrame(heartsDigit(), "Num9.webp"));
        EXPECT_EQ(heartsDigit()->getPosition(), eng::Vec2(240, 397));
        eng::Sprite* heart = findFrame(scene, "Hart.webp", {240, 397});
        ASSERT_NE(heart, nullptr);
        EXPECT_EQ(heart->getNumberOfRunningActions(), 1u);

        EXPECT_NE(findFrame(scene, "SuvivalBox.webp", {74, 582}), nullptr);
        EXPECT_NE(findFrame(scene, "Now.webp", {74, 607}), nullptr);
        EXPECT_EQ(digitsOf(rowAt(scene, {74, 569})), c.now);
        EXPECT_NE(findFrame(scene, "SuvivalBox.webp", {407, 582}), nullptr);
        EXPECT_NE(findFrame(scene, "Best.webp", {407, 607}), nullptr);
        EXPECT_EQ(digitsOf(rowAt(scene, {407, 569})), c.best);
        // Anchored at its left edge, the number grows to the right as it gains digits.
        EXPECT_EQ(rowAt(scene, {407, 569})->getAnchorPoint(), eng::Vec2(0, 0.5f));

        EXPECT_NE(findFrame(scene, "TextSurvival.webp", {27, 689}), nullptr);
        if (c.category) {
            EXPECT_NE(findFrame(scene, c.category, {207, 689}), nullptr);
        }
        ASSERT_NE(scene->getBtn(board::tag::kHint), nullptr);
        EXPECT_EQ(scene->getBtn(board::tag::kHint)->getPosition(), eng::Vec2(404, 396));
        // The next start runs a first scene again, so the director must not still hold this one.
        eng::Director::instance().purge();
    }
}

// Five misses leave 4 of 9 hearts, then the word is solved. The test follows the count-up frame by
// frame, tries to guess during the pause and times the step to the next word.
TEST_F(Survival, ASolvedWordCountsTheHeartsUpAndOneSecondLaterTheNextWordFollowsAtOnce) {
    start("ab", kNoRevealScore);
    guess("cdefg");
    // Empties the record of the misses' sounds, so the check below sees only those of the solving
    // keys.
    takeSounds();
    guess("ab");
    EXPECT_EQ(takeSounds().back(), "sound_and/success.ogg");
    EXPECT_EQ(scene->resultNode, nullptr);
    eng::Sprite* clear = findFrame(scene, "Clear.webp", {240, 555.5f});
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->getLocalZOrder(), 2);
    EXPECT_FALSE(scene->touchEnabled);
    EXPECT_FALSE(scene->isKeyboardEnabled());

    // Four hearts left: 4, 5, 6, 7, 8, 9, each for 0.1008 s.
    EXPECT_TRUE(showsFrame(heartsDigit(), "Num4.webp"));
    // At 60 frames a second, 5 frames are 0.083 s, short of the first 0.1008 s step, and 7 are
    // 0.117 s, just past it. After 37 frames, 0.617 s, all six steps (0.605 s) are over and the
    // action has ended.
    frames(5);
    EXPECT_TRUE(showsFrame(heartsDigit(), "Num4.webp"));
    frames(2);
    EXPECT_TRUE(showsFrame(heartsDigit(), "Num5.webp"));
    frames(30);
    EXPECT_TRUE(showsFrame(heartsDigit(), "Num9.webp"));
    EXPECT_EQ(heartsDigit()->getNumberOfRunningActions(), 0u);

    // A tap or a key in the pause cannot guess again.
    BaseScene* solved = scene;
    // The word has no z, so a guess that got through would take the count from 4 to 3.
    tap(keyPos('z'));
    key(eng::KeyCode::Z);
    EXPECT_EQ(solved->lifeCount, 4);

    allowSameWord();
    std::size_t wordsBefore = traced("word").size();
    int waited = framesUntilNextScene(40);
    ASSERT_GT(waited, 0);
    // The 37 frames already run belong to the same pause; together with the wait they should come
    // to 60 frames, one second, give or take two.
    EXPECT_NEAR(37 + waited, 60, 2);
    dGamehandler* game = dGamehandler::SharedInstance();
    EXPECT_EQ(game->survivalCount, kNoRevealScore + 1);
    EXPECT_EQ(game->hearts, 9);
    EXPECT_EQ(scene->lifeCount, 9);
    EXPECT_EQ(scene->resultNode, nullptr);
    EXPECT_EQ(digitsOf(rowAt(scene, {74, 569})), "35");
    // Exactly one draw: the next scene takes one word and the celebration takes none.
    EXPECT_EQ(traced("word").size(), wordsBefore + 1);
    EXPECT_TRUE(scene->isKeyboardEnabled());
}

// With no lost heart there is nothing to count up, so no action may start, neither at once nor
// half a second later.
TEST_F(Survival, WithNineHeartsLeftTheDigitJustStaysAtNine) {
    start("ab", kNoRevealScore);
    guess("ab");
    EXPECT_TRUE(showsFrame(heartsDigit(), "Num9.webp"));
    EXPECT_EQ(heartsDigit()->getNumberOfRunningActions(), 0u);
    frames(30);
    EXPECT_TRUE(showsFrame(heartsDigit(), "Num9.webp"));
}

// Solves three words from zero, then loses the fourth. Nothing was saved before, so the best box
// climbs along with the score, although the file is written only at the end.
TEST_F(Survival, ARunOfThreeWordsEndsInAGameOverThatSavesAndReportsTheScore) {
    start("ab");
    std::size_t savesBefore = rareSaves();
    for (int solved = 1; solved <= 3; ++solved) {
        SCOPED_TRACE(solved);
        guess("ab");
        allowSameWord();
        // The pause lasts about 60 frames; 70 leaves some room without hiding a stalled step.
        ASSERT_GT(framesUntilNextScene(70), 0);
        EXPECT_EQ(digitsOf(rowAt(scene, {74, 569})), std::to_string(solved));
        EXPECT_EQ(digitsOf(rowAt(scene, {407, 569})), std::to_string(solved));
    }
    EXPECT_EQ(rareSaves(), savesBefore) << "the scores are saved only at game over";
    takeSounds();
    lose();
    ASSERT_NE(scene->resultNode, nullptr);
    EXPECT_EQ(takeSounds().back(), "sound_and/result.ogg");
    // One write covers the whole update of the best scores, not one write per solved word.
    EXPECT_EQ(rareSaves(), savesBefore + 1);
    EXPECT_EQ(savedJson("iRareData.json")["survivalfirst"].asInt(), 3);
    EXPECT_EQ(hostMessages(HOST_SUBMIT_SCORE), (Messages{{118, 27, 3}}));
    EXPECT_EQ(digitsOf(rowAt(scene->resultNode, {170, 176}), "NumBig"), "3");
    std::vector<std::string> snapshots = textMessages(HOST_SNAPSHOT_SAVE);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_NE(snapshots[0].find("\"survivalfirst\":3"), std::string::npos);
}

TEST_F(Survival, LosingTheFirstWordShowsZeroAsANewRecord) {
    // With 13 stored, a scoring game over brings the notice in the review test below; 20 is past
    // that, so it is the zero score that keeps the notice away here.
    dDataManager::SharedInstance()->saveOftenData(DATA_REVIEWCOUNT, 20);
    start("ab", 0);
    lose();
    ASSERT_NE(scene->resultNode, nullptr);
    eng::Node* panel = scene->resultNode;

    eng::Sprite* headline = findFrame(panel, "Gameover.webp", {250.5f, 528.5f});
    ASSERT_NE(headline, nullptr);
    EXPECT_FLOAT_EQ(headline->getScale(), 1.8f);
    eng::Sprite* answer = findFrame(panel, "Answer.webp", {102, 176});
    ASSERT_NE(answer, nullptr);
    EXPECT_FLOAT_EQ(answer->getScale(), 1.6f);
    eng::Node* big = rowAt(panel, {170, 176});
    EXPECT_EQ(digitsOf(big, "NumBig"), "0");
    EXPECT_EQ(big->getAnchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_NE(findFrame(panel, "Newrecord.webp", {132.5f, 126}), nullptr);
    // Zero only equals the empty best score, yet it is marked as a record and reported; the last
    // number of the message is the score.
    EXPECT_EQ(hostMessages(HOST_SUBMIT_SCORE), (Messages{{118, 27, 0}}));

    EXPECT_NE(findFrame(panel, "Best.webp", {282.5f, 197.5f}), nullptr);
    EXPECT_NE(findFrame(panel, "1st.webp", {340, 198}), nullptr);
    EXPECT_NE(findFrame(panel, "2nd.webp", {340, 172}), nullptr);
    EXPECT_NE(findFrame(panel, "3rd.webp", {340, 146}), nullptr);
    ASSERT_NE(scene->getBtn(board::tag::kRetry), nullptr);
    EXPECT_EQ(scene->getBtn(board::tag::kRetry)->getPosition(), eng::Vec2(374.5f, 51));
    EXPECT_EQ(scene->getBtn(board::tag::kRetry)->getLocalZOrder(), 3);
    ASSERT_NE(scene->getBtn(board::tag::kMenu), nullptr);
    // The panel takes the hint and letter buttons out of use, so getBtn no longer finds them,
    // while retry and menu are there.
    EXPECT_EQ(scene->getBtn(board::tag::kHint), nullptr);
    EXPECT_EQ(scene->getBtn('a' - 'a'), nullptr);
    // Tags 0 and 1 are the two letters of "ab"; each place holds one child although neither letter
    // was guessed.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(scene->wordNode->getChildByTag(i)->getChildrenCount(), 1u);

    // A score of 0 never asks for a review.
    EXPECT_EQ(childOfType<NoticeLayer>(panel), nullptr);
    // The round is still counted, 20 to 21, and not reset as it is when the notice appears.
    EXPECT_EQ(dDataManager::SharedInstance()->reviewcount, 21);
    EXPECT_EQ(textMessages(HOST_SNAPSHOT_SAVE).size(), 1u);
}

TEST_F(Survival, TheBestThreeTakeAScoreOnlyWhenItBeatsOneOfThem) {
    struct Case {
        int score;
        std::vector<int> after;
        bool newRecord;
    };
    // From 10, 7, 3: a 2 changes nothing, an 8 pushes 7 down to third and drops the 3. A tie still
    // enters: 7 gives 10, 7, 7, and 10 gives 10, 10, 7 and counts as a new record.
    const Case cases[] = {
        {2, {10, 7, 3}, false},  {7, {10, 7, 7}, false},  {8, {10, 8, 7}, false},
        {10, {10, 10, 7}, true}, {12, {12, 10, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Host messages pile up across cases; without this a record from one case would show up in
        // the next.
        host.clear();
        setBest(10, 7, 3);
        start("ab", c.score);
        lose();
        ASSERT_NE(scene->resultNode, nullptr);
        Json::Value saved = savedJson("iRareData.json");
        EXPECT_EQ((std::vector<int>{saved["survivalfirst"].asInt(), saved["survivalsecond"].asInt(),
                                    saved["survivalthird"].asInt()}),
                  c.after);
        const eng::Vec2 rows[] = {{420, 197.5f}, {420, 171.5f}, {420, 145.5f}};
        for (int i = 0; i < 3; ++i) {
            eng::Node* row = rowAt(scene->resultNode, rows[i]);
            EXPECT_EQ(digitsOf(row), std::to_string(c.after[static_cast<std::size_t>(i)]));
            EXPECT_FLOAT_EQ(row->getScale(), 0.6f);
        }
        EXPECT_EQ(digitsOf(rowAt(scene->resultNode, {170, 176}), "NumBig"), std::to_string(c.score));
        EXPECT_EQ(findFrame(scene->resultNode, "Newrecord.webp", {132.5f, 126}) != nullptr, c.newRecord);
        // Only a new record is reported, and then the first place is the score just played.
        Messages reported = c.newRecord ? Messages{{118, 27, c.after[0]}} : Messages{};
        EXPECT_EQ(hostMessages(HOST_SUBMIT_SCORE), reported);
        eng::Director::instance().purge();
    }
}

TEST_F(Survival, RetryAndSpaceStartANewRunAtZeroAndTheMenuLeavesIt) {
    // Both ways must do the same. The second pass starts with a best of 5 already saved, and its
    // own 5 ties it, so the best box reads 5 each time.
    for (bool bySpace : {false, true}) {
        SCOPED_TRACE(bySpace ? "space" : "retry");
        start("ab", 5);
        lose();
        takeSounds();
        if (bySpace)
            key(eng::KeyCode::Space);
        else
            tap({374.5f, 51});
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/button.ogg"});
        // The score is back at zero as soon as the button acts, before the new scene exists.
        EXPECT_EQ(dGamehandler::SharedInstance()->survivalCount, 0);
        EXPECT_FALSE(scene->isKeyboardEnabled());
        frames(1);
        // Unlike the step after a solved word, a retry fades; the 40 frames that follow outlast
        // the fade.
        EXPECT_NE(dynamic_cast<eng::TransitionFade*>(eng::Director::instance().getRunningScene()), nullptr);
        frames(40);
        BaseScene* next = running<BaseScene>();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, scene);
        EXPECT_EQ(digitsOf(rowAt(next, {74, 569})), "0");
        EXPECT_EQ(digitsOf(rowAt(next, {407, 569})), "5");
        eng::Director::instance().purge();
    }

    host.clear();
    start("ab", 4);
    lose();
    // The menu button: it zeroes the score and sends the host message at once, and the main scene
    // is there after the fade.
    tap({105, 51});
    EXPECT_EQ(hostMessages(HOST_AD_BREAK), (Messages{{127, 0, 0}}));
    EXPECT_EQ(dGamehandler::SharedInstance()->survivalCount, 0);
    frames(40);
    EXPECT_NE(running<MainScene>(), nullptr);
}

TEST_F(Survival, AHintThatCompletesTheWordCelebratesSilentlyAndFreezesTheButtons) {
    start("apple", kNoRevealScore);
    // The double p opens with one key, so four of the five letters are open and the hint has only
    // the l left to give.
    guess("ape");
    takeSounds();
    tap({404, 396});
    // The hint's own sound is the only one; no success sound follows, as it does after a solving
    // guess.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/hint.ogg"});
    EXPECT_EQ(scene->openCount, 5);
    EXPECT_EQ(scene->resultNode, nullptr);
    EXPECT_NE(findFrame(scene, "Clear.webp", {240, 555.5f}), nullptr);
    // Touch stays enabled here, unlike after a solving guess. What blocks input is that getBtn
    // finds no button, though the pause node is still a child of the scene.
    EXPECT_TRUE(scene->touchEnabled);
    EXPECT_EQ(scene->getBtn(board::tag::kPause), nullptr);
    EXPECT_EQ(scene->getBtn(board::tag::kHint), nullptr);
    EXPECT_EQ(scene->getBtn('z' - 'a'), nullptr);
    EXPECT_NE(scene->getChildByTag(board::tag::kPause), nullptr);  // still shown
    EXPECT_FALSE(scene->isKeyboardEnabled());
    EXPECT_EQ(dDataManager::SharedInstance()->hintcount, 4);

    allowSameWord();
    ASSERT_GT(framesUntilNextScene(70), 0);
    EXPECT_EQ(dGamehandler::SharedInstance()->survivalCount, kNoRevealScore + 1);
}

TEST_F(Survival, TheReviewRequestComesWithAScoringGameOverAfterFourteenRounds) {
    dDataManager* data = dDataManager::SharedInstance();
    // This game over makes 13 into 14, which brings the notice and sets the count back to 0. The
    // score of 3 matters too, since a zero score never asks.
    data->saveOftenData(DATA_REVIEWCOUNT, 13);
    start("ab", 3);
    lose();
    auto* notice = childOfType<NoticeLayer>(scene->resultNode);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->noticeType, 3);
    EXPECT_EQ(notice->getLocalZOrder(), 5);
    EXPECT_EQ(data->reviewcount, 0);
    EXPECT_TRUE(savedJson("bBaseData.json")["writereview"].asBool());
    frames(1);
    // The notice holds the result: space does not start a new run behind it.
    key(eng::KeyCode::Space);
    EXPECT_FALSE(eng::Director::instance().isSceneChangePending());
}

// Uses the pause popup twice, first to restart and then to leave for the menu. Each popup needs a
// frame after the tap that opens it before the next tap can reach it.
TEST_F(Survival, ThePausePopupRestartsAtZeroAtOnceOrLeavesWithoutSaving) {
    setBest(4, 2, 1);
    start("ab", 6);
    std::size_t savesBefore = rareSaves();
    tap({446, 689});
    frames(1);
    tap({240, 319});  // retry
    frames(1);
    tap({330, 182});  // yes
    EXPECT_EQ(dGamehandler::SharedInstance()->survivalCount, 0);
    BaseScene* old = scene;
    frames(1);
    // The restart swaps scenes within a single frame and without a fade, unlike retry on the
    // result panel.
    EXPECT_EQ(dynamic_cast<eng::TransitionFade*>(eng::Director::instance().getRunningScene()), nullptr);
    scene = running<BaseScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene, old);
    EXPECT_EQ(digitsOf(rowAt(scene, {74, 569})), "0");

    // Set by hand to beat the saved best of 4, so a save on the way out would show as a 6 in first
    // place and as an extra write.
    dGamehandler::SharedInstance()->survivalCount = 6;
    tap({446, 689});
    frames(1);
    tap({240, 419});  // menu
    frames(1);
    tap({330, 182});  // yes
    frames(40);
    EXPECT_NE(running<MainScene>(), nullptr);
    EXPECT_EQ(dGamehandler::SharedInstance()->survivalCount, 0);
    EXPECT_EQ(rareSaves(), savesBefore);
    EXPECT_EQ(savedJson("iRareData.json")["survivalfirst"].asInt(), 4);
    EXPECT_TRUE(hostMessages(HOST_SUBMIT_SCORE).empty());
}

}  // namespace
