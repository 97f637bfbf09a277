// TwoPlaySceneTest.cpp: two players on one board with the shipped sheets: the second figure and the
// hearts, turns on misses, both sets of ropes, crowns on the last letter, the three results, the
// retry and menu buttons, the keys, and the ways in from the main menu and the restart notice.
#include <string>
#include <vector>

#include "PlayTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/Transition.h"
#include "host/HostMessage.h"
#include "menus/DailyGift.h"
#include "menus/MainScene.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayer.h"
#include "play/BoardLayout.h"
#include "play/TwoPlayScene.h"
#include "rules/dGamehandler.h"

namespace {

using Messages = std::vector<std::vector<int>>;

// The waiting player's figure is tinted kGrey and the mover's keeps kFull, so the tests can check
// the turn by colour as well as by scene->turn.
const eng::Color3B kGrey{100, 100, 100};
const eng::Color3B kFull{255, 255, 255};

// Finds the row whose tag range holds the letter and steps along it: in a row whose first tag is
// 10, 'm' (tag 12) sits two kKeyStep to the right of firstX. The same 0 to 25 tag also finds the
// key's button through getBtn. A character outside the rows yields a default Vec2 instead of a
// failure, so pass lowercase letters only.
eng::Vec2 keyPos(char letter) {
    int tag = letter - 'a';
    for (const board::KeyRow& row : board::kKeyRows)
        if (tag >= row.firstLetter && tag < row.firstLetter + row.count)
            return {row.firstX + board::kKeyStep * static_cast<float>(tag - row.firstLetter), row.y};
    return {};
}

// Compares the sprite's current frame with the one the cache holds under that name. A null node,
// or one that is not a sprite, gives false, so callers may pass the result of a lookup directly.
bool showsFrame(const eng::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return sprite &&
           sprite->getSpriteFrame() == eng::SpriteFrameCache::instance().getSpriteFrameByName(frame);
}

// The child of `parent` drawn from the named frame at `at`, or null.
eng::Sprite* findFrame(const eng::Node* parent, const std::string& frame, eng::Vec2 at) {
    // Looks at direct children only, which is why items on the result panel are searched with the
    // panel as parent. Positions must match exactly. The static_cast holds because showsFrame has
    // already matched the child as a Sprite.
    for (eng::Node* child : parent->getChildren())
        if (showsFrame(child, frame) && child->getPosition() == at) return static_cast<eng::Sprite*>(child);
    return nullptr;
}

// Collects direct children of type T or a type derived from it, in child order; the list is empty
// when there are none, so a test can check the count before it indexes.
template <typename T>
std::vector<T*> childrenOf(const eng::Node* parent) {
    std::vector<T*> found;
    for (eng::Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// Letters not in the word, in alphabetical order.
std::string missesFor(const std::string& word, std::size_t n) {
    // Stops at n letters or after 'z', whichever comes first, so the result can be shorter than n.
    // For "ab" and 18 it gives 'c' to 't'.
    std::string misses;
    for (char c = 'a'; c <= 'z' && misses.size() < n; ++c)
        if (word.find(c) == std::string::npos) misses += c;
    return misses;
}

class TwoPlayer : public PlayTestEnv {
protected:
    // The word and the mode are set before the scene is created, so both are in place while it
    // builds its board. The new scene is kept in the fixture for the other helpers, so call this
    // before guess() or expectedStarts().
    TwoPlayScene* start(const std::string& word) {
        useWord(word);
        dGamehandler::SharedInstance()->mode = MODE_TWO_PLAYER;
        scene = run<TwoPlayScene>(TwoPlayScene::scene());
        return scene;
    }
    // Goes through touches on the on-screen keys, one letter at a time. A miss passes the turn and
    // a right letter keeps it, so one string can hold moves of both players: "zy" on "apple" is a
    // miss by player 1, then one by player 2.
    void guess(const std::string& letters) {
        for (char c : letters) tap(keyPos(c));
    }
    // Lets a fade to the next scene run to its end.
    void finishFade() { frames(40); }
    // Where the lines of the last frame start.
    std::vector<eng::Vec2> ropeStarts() const {
        // Reads what the device last drew, so a test must run a frame after a guess before it
        // compares ropes; otherwise the lines still show the state before the guess.
        std::vector<eng::Vec2> starts;
        for (const auto& op : device.ops)
            if (op.kind == eng::test::DrawnOp::Kind::Line) starts.push_back(op.from);
        return starts;
    }
    // Builds the list in drawing order, player 1's ropes before player 2's, because the tests
    // compare whole vectors. The points are read from the scene at the time of the call, so they
    // follow a figure whose new shape has moved its rope points.
    std::vector<eng::Vec2> expectedStarts(int heartsOne, int heartsTwo) const {
        std::vector<eng::Vec2> starts;
        for (int point : GameUI::ropesFor(heartsOne)) starts.push_back(scene->ropePoint[point]);
        for (int point : GameUI::ropesFor(heartsTwo)) starts.push_back(scene->ropePoint2[point]);
        return starts;
    }
    // Looks the node up by tag on each call, so a check after a miss sees whatever digit now
    // stands under that tag.
    eng::Node* digit(int player) const {
        return scene->getChildByTag(player == 1 ? board::tag::kHeartsDigit : board::tag::kSecondHeartsDigit);
    }
    // Set by start(). After a fade or a restart it still points to the earlier scene, so a test
    // that goes on with the new one must assign it again from running<TwoPlayScene>().
    TwoPlayScene* scene = nullptr;
};

TEST_F(TwoPlayer, TwoFiguresFaceEachOtherAcrossTheVersusSignWithNineHeartsEach) {
    start("apple");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->turn, 0);
    EXPECT_EQ(scene->lifeCount, 9);
    EXPECT_EQ(scene->lifeCount2, 9);
    EXPECT_EQ(scene->openCount, 0);
    // Only the range is checked, so the test does not depend on which category in it the game has.
    int category = dGamehandler::SharedInstance()->category;
    EXPECT_GE(category, CATEGORY_FOOD);
    EXPECT_LE(category, CATEGORY_FASHION);

    EXPECT_TRUE(showsFrame(scene->figureSpr, "Drelvan0.webp"));
    EXPECT_EQ(scene->figureSpr->getPosition(), eng::Vec2(101, 532));
    EXPECT_EQ(scene->figureSpr->getColor(), kFull);
    ASSERT_NE(scene->figureSpr2, nullptr);
    EXPECT_TRUE(showsFrame(scene->figureSpr2, "DrelvanGirl0.webp"));
    EXPECT_EQ(scene->figureSpr2->getPosition(), eng::Vec2(376, 532));
    EXPECT_EQ(scene->figureSpr2->getLocalZOrder(), 2);
    EXPECT_EQ(scene->figureSpr2->getColor(), kGrey);
    eng::Sprite* versus = findFrame(scene, "VS.webp", {240, 532});
    ASSERT_NE(versus, nullptr);
    EXPECT_EQ(versus->getLocalZOrder(), 1);

    EXPECT_NE(findFrame(scene, "Hart.webp", {100, 392}), nullptr);
    EXPECT_NE(findFrame(scene, "Hart.webp", {375, 392}), nullptr);
    EXPECT_TRUE(showsFrame(digit(1), "Num9.webp"));
    EXPECT_EQ(digit(1)->getPosition(), eng::Vec2(100, 392));
    EXPECT_TRUE(showsFrame(digit(2), "Num9.webp"));
    EXPECT_EQ(digit(2)->getPosition(), eng::Vec2(375, 392));
    EXPECT_NE(findFrame(scene, "TextTwoplayer.webp", {27, 689}), nullptr);
    EXPECT_EQ(scene->getBtn(board::tag::kHint), nullptr);
    EXPECT_NE(scene->getBtn(board::tag::kPause), nullptr);

    // Both figures use the same offsets in their first shape, so player 2's points are those
    // offsets added to its own position.
    for (int i = 0; i < board::kRopeCount; ++i)
        EXPECT_EQ(scene->ropePoint2[i], eng::Vec2(376, 532) + board::kRopeOffsets[i]) << i;
    frames(1);
    EXPECT_EQ(ropeStarts(), expectedStarts(9, 9));
}

// The guess opens four slots with three letters: 'a' one, 'p' two and 'l' one. openCount therefore
// counts slots, not guesses.
TEST_F(TwoPlayer, RightGuessesKeepTheTurnWithPlayerOne) {
    start("apple");
    guess("apl");
    EXPECT_EQ(scene->turn, 0);
    EXPECT_EQ(scene->lifeCount, 9);
    EXPECT_EQ(scene->lifeCount2, 9);
    EXPECT_EQ(scene->openCount, 4);
    EXPECT_EQ(scene->figureSpr->getColor(), kFull);
    EXPECT_EQ(scene->figureSpr2->getColor(), kGrey);
    EXPECT_EQ(scene->resultNode, nullptr);
}

TEST_F(TwoPlayer, AMissCostsTheMoverAHeartAndARopeAndPassesTheTurn) {
    start("apple");
    // Empties the list of sounds played so far, so the next comparison sees only those of the
    // guess.
    takeSounds();
    guess("z");
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"sound_and/input.ogg", "sound_and/false.ogg"}));
    EXPECT_EQ(scene->lifeCount, 8);
    EXPECT_EQ(scene->lifeCount2, 9);
    EXPECT_EQ(scene->turn, 1);
    EXPECT_TRUE(showsFrame(digit(1), "Num8.webp"));
    EXPECT_TRUE(showsFrame(scene->figureSpr, "Drelvan1.webp"));
    EXPECT_EQ(scene->figureSpr->getColor(), kGrey);
    EXPECT_EQ(scene->figureSpr2->getColor(), kFull);
    // A used letter loses its button, which is how the tests tell a spent key from one that can
    // still be played.
    EXPECT_EQ(scene->getBtn('z' - 'a'), nullptr);
    // The lost heart leaves a short-lived copy over the mover's own heart. It must be gone within
    // 30 frames; the second miss below must put one at player 2's heart instead.
    eng::Node* ghost = scene->getChildByTag(board::tag::kGhostHeart);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getPosition(), eng::Vec2(100, 392));
    frames(30);
    EXPECT_EQ(scene->getChildByTag(board::tag::kGhostHeart), nullptr);

    guess("y");
    EXPECT_EQ(scene->lifeCount, 8);
    EXPECT_EQ(scene->lifeCount2, 8);
    EXPECT_EQ(scene->turn, 0);
    EXPECT_TRUE(showsFrame(digit(2), "Num8.webp"));
    EXPECT_TRUE(showsFrame(scene->figureSpr2, "DrelvanGirl1.webp"));
    EXPECT_EQ(scene->figureSpr->getColor(), kFull);
    EXPECT_EQ(scene->figureSpr2->getColor(), kGrey);
    ghost = scene->getChildByTag(board::tag::kGhostHeart);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getPosition(), eng::Vec2(375, 392));

    // Player 2's figure changed shape, moving its point 1; the first rope cut is point 3.
    EXPECT_EQ(scene->ropePoint2[1], eng::Vec2(376, 532) + eng::Vec2(-31, -66));
    frames(1);
    EXPECT_EQ(ropeStarts(), expectedStarts(8, 8));
    // The count is checked as well, since two empty lists would also compare equal: 8 hearts each
    // make 16 ropes, one rope for each heart.
    EXPECT_EQ(ropeStarts().size(), 16u);
}

TEST_F(TwoPlayer, PlayerTwoCompletingTheWordWinsForPlayerTwo) {
    start("apple");
    // Player 1's miss hands over the turn, and the four right letters that follow keep it, so it
    // is player 2 who finishes the word.
    guess("z");
    takeSounds();
    guess("aple");
    ASSERT_NE(scene->resultNode, nullptr);
    eng::Node* panel = scene->resultNode;
    EXPECT_EQ(takeSounds().back(), "sound_and/win.ogg");
    EXPECT_TRUE(showsFrame(scene->figureSpr, "Drelvan9.webp"));
    // Player 1 had lost only one heart. The result takes the other eight, puts the figure in its
    // last shape and cuts all its ropes, while player 2 keeps nine.
    EXPECT_EQ(scene->lifeCount, 0);
    EXPECT_NE(findFrame(scene, "Crown.webp", {376, 630}), nullptr);
    EXPECT_EQ(findFrame(scene, "Crown.webp", {101, 630}), nullptr);
    EXPECT_NE(findFrame(panel, "2p.webp", {239.5f, 203.5f}), nullptr);
    EXPECT_NE(findFrame(panel, "Win.webp", {240, 159}), nullptr);
    EXPECT_EQ(findFrame(panel, "1p.webp", {239.5f, 203.5f}), nullptr);
    // The button is found through the scene although its parent is the result panel, so getBtn is
    // not limited to the scene's direct children.
    eng::Sprite* again = scene->getBtn(board::tag::kRetry);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(showsFrame(again, "ButtonRetry.webp"));
    EXPECT_EQ(again->getPosition(), eng::Vec2(374.5f, 51));
    EXPECT_EQ(again->getParent(), panel);
    EXPECT_NE(scene->getBtn(board::tag::kMenu), nullptr);
    EXPECT_NE(scene->getBtn(board::tag::kShare), nullptr);
    frames(1);
    EXPECT_EQ(ropeStarts(), expectedStarts(0, 9));
}

TEST_F(TwoPlayer, PlayerOneCompletingTheWordWinsForPlayerOne) {
    start("apple");
    // One miss each brings the turn back to player 1 with 8 hearts on both sides. After the word
    // is finished the winner still has 8 and the loser drops from 8 to 0.
    guess("zy");
    guess("aple");
    ASSERT_NE(scene->resultNode, nullptr);
    EXPECT_TRUE(showsFrame(scene->figureSpr2, "DrelvanGirl9.webp"));
    EXPECT_EQ(scene->lifeCount2, 0);
    EXPECT_EQ(scene->lifeCount, 8);
    EXPECT_NE(findFrame(scene, "Crown.webp", {101, 630}), nullptr);
    EXPECT_NE(findFrame(scene->resultNode, "1p.webp", {239.5f, 203.5f}), nullptr);
    EXPECT_NE(findFrame(scene->resultNode, "Win.webp", {240, 159}), nullptr);
    frames(1);
    EXPECT_EQ(ropeStarts(), expectedStarts(8, 0));
}

// Turns alternate on misses, so player 1 makes the 1st, 3rd and so on up to the 17th, nine in all,
// and player 2 makes eight. Player 1 is then out of hearts, but the round stays open because
// player 2 has one heart and the move.
TEST_F(TwoPlayer, SeventeenMissesLeavePlayerTwoALastChance) {
    const std::string misses = missesFor("ab", 18);
    struct Case {
        std::string last;  // player 2's letter after the 17 misses
        // Seen from player 1: RESULT_LOSE stands for player 2 finishing the word.
        _gameResult outcome;
    };
    // The misses run from 'c' to 't', so substr(17) is the single letter "t", the 18th miss, which
    // takes player 2's last heart and makes a draw. With "ab" player 2 completes the word instead.
    for (const Case& c : {Case{"ab", RESULT_LOSE}, Case{misses.substr(17), RESULT_DRAW}}) {
        SCOPED_TRACE(c.last);
        start("ab");
        guess(misses.substr(0, 17));
        EXPECT_EQ(scene->lifeCount, 0);
        EXPECT_EQ(scene->lifeCount2, 1);
        EXPECT_EQ(scene->turn, 1);
        EXPECT_EQ(scene->resultNode, nullptr);
        EXPECT_EQ(scene->figureSpr->getColor(), kGrey);
        EXPECT_EQ(scene->figureSpr2->getColor(), kFull);
        EXPECT_TRUE(showsFrame(scene->figureSpr, "Drelvan9.webp"));
        takeSounds();
        guess(c.last);
        ASSERT_NE(scene->resultNode, nullptr);
        EXPECT_TRUE(showsFrame(scene->figureSpr, "Drelvan9.webp"));
        bool draw = c.outcome == RESULT_DRAW;
        EXPECT_EQ(takeSounds().back(), draw ? "sound_and/draw.ogg" : "sound_and/win.ogg");
        EXPECT_EQ(findFrame(scene->resultNode, "Draw.webp", {240, 175}) != nullptr, draw);
        EXPECT_EQ(findFrame(scene->resultNode, "2p.webp", {239.5f, 203.5f}) != nullptr, !draw);
        // In a draw player 2 has made nine misses and reaches the last shape; as the winner it
        // stays at shape 8 with one heart, hence the single rope expected below.
        EXPECT_TRUE(showsFrame(scene->figureSpr2, draw ? "DrelvanGirl9.webp" : "DrelvanGirl8.webp"));
        frames(1);
        EXPECT_EQ(ropeStarts().size(), draw ? 0u : 1u);
        eng::Director::instance().purge();
    }
}

TEST_F(TwoPlayer, TheLastDistinctLetterCrownsItsHiddenSlotsOnceAndTheResultTakesTheCrownsAway) {
    start("abcb");
    guess("a");
    EXPECT_EQ(scene->wordNode->getChildByTag(1)->getChildByTag(board::tag::kCrown), nullptr);
    guess("c");
    // leftLetters counts distinct letters, not slots: 'b' alone is left, yet it hides in slots 1
    // and 3, and both get a crown.
    ASSERT_EQ(scene->leftLetters, 1);
    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        eng::Node* slot = scene->wordNode->getChildByTag(i);
        // A hidden slot has no other child, so a count of one means the crown was added exactly
        // once.
        ASSERT_EQ(slot->getChildrenCount(), 1u);
        eng::Node* crown = slot->getChildByTag(board::tag::kCrown);
        ASSERT_NE(crown, nullptr);
        EXPECT_TRUE(showsFrame(crown, "Crown.webp"));
        EXPECT_EQ(crown->getPosition(), eng::Vec2(slot->getContentSize().width / 2, 22));
        EXPECT_FLOAT_EQ(crown->getScale(), 0.7f);
        EXPECT_EQ(crown->getLocalZOrder(), 2);
    }
    for (int i : {0, 2})
        EXPECT_EQ(scene->wordNode->getChildByTag(i)->getChildByTag(board::tag::kCrown), nullptr);
    // Two misses change nothing in the word, but 'b' is still the last letter after each of them.
    // The count must stay at one, or crowns would pile up with every wrong guess.
    guess("xy");
    for (int i : {1, 3}) EXPECT_EQ(scene->wordNode->getChildByTag(i)->getChildrenCount(), 1u);

    guess("b");  // player 1 again, after two misses
    ASSERT_NE(scene->resultNode, nullptr);
    EXPECT_NE(findFrame(scene->resultNode, "1p.webp", {239.5f, 203.5f}), nullptr);
    // Slots 1 and 3 held one child before, the crown. They still hold one, but no longer under the
    // crown tag, so the crown was replaced and not merely covered.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        eng::Node* slot = scene->wordNode->getChildByTag(i);
        EXPECT_EQ(slot->getChildByTag(board::tag::kCrown), nullptr);
        EXPECT_EQ(slot->getChildrenCount(), 1u);
    }
}

TEST_F(TwoPlayer, TheRetryButtonFadesToANewGameAndBreaksForAnAdAfterFiveWords) {
    start("ab");
    guess("ab");
    dDataManager* data = dDataManager::SharedInstance();
    ASSERT_LT(data->admobcount, 5);
    takeSounds();
    tap({374.5f, 51});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/button.ogg"});
    EXPECT_TRUE(hostMessages(HOST_AD_BREAK).empty());
    // Keys are switched off as soon as the change is pending, so a key press during the fade
    // cannot act on the scene that is leaving.
    EXPECT_FALSE(scene->isKeyboardEnabled());
    EXPECT_TRUE(eng::Director::instance().isSceneChangePending());
    finishFade();
    TwoPlayScene* next = running<TwoPlayScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene);
    EXPECT_EQ(next->turn, 0);
    EXPECT_EQ(next->lifeCount, 9);
    EXPECT_EQ(next->lifeCount2, 9);
    EXPECT_EQ(next->resultNode, nullptr);

    scene = next;
    // Brings the count up so that the round finished below is enough for a break on retry. The
    // break then sets the count back to 0.
    data->saveOftenData(DATA_ADMOBCOUNT, 5 - data->admobcount);
    guess("ab");
    tap({374.5f, 51});
    EXPECT_EQ(hostMessages(HOST_AD_BREAK), (Messages{{127, 0, 0}}));
    EXPECT_EQ(data->admobcount, 0);
}

TEST_F(TwoPlayer, TheMenuButtonAndTheBackKeyOnTheResultLeaveForTheMainMenu) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "menu button");
        // Drops messages from the pass before, since the ad break list below must hold exactly one
        // entry.
        host.clear();
        start("ab");
        guess("ab");
        takeSounds();
        if (byKey)
            key(eng::KeyCode::Back);
        else
            tap({105, 51});
        // The button plays a sound and the Back key does not, so the list is empty just in the key
        // case. The ad break is expected on both ways out, here after a single finished word.
        EXPECT_EQ(takeSounds().empty(), byKey);
        EXPECT_EQ(hostMessages(HOST_AD_BREAK), (Messages{{127, 0, 0}}));
        EXPECT_FALSE(scene->isKeyboardEnabled());
        finishFade();
        EXPECT_NE(running<MainScene>(), nullptr);
        eng::Director::instance().purge();
    }
}

TEST_F(TwoPlayer, TheShareButtonAsksTheHostToShare) {
    start("ab");
    // The round is finished first so that the tap lands on a button of the result panel.
    guess("ab");
    tap({426.5f, 250});
    EXPECT_EQ(hostMessages(HOST_SHARE), (Messages{{101, 0, 0}}));
}

TEST_F(TwoPlayer, KeysGuessInTurnButNotBehindAPopupNorTwiceNorOnTheResult) {
    start("apple");
    key(eng::KeyCode::Z);
    EXPECT_EQ(scene->lifeCount, 8);
    EXPECT_EQ(scene->turn, 1);
    key(eng::KeyCode::Z);  // already used: player 2 loses nothing
    EXPECT_EQ(scene->lifeCount2, 9);
    EXPECT_EQ(scene->turn, 1);
    // A key that is not a letter must neither cost a heart nor start a scene change.
    key(eng::KeyCode::Space);
    EXPECT_EQ(scene->lifeCount2, 9);
    EXPECT_FALSE(eng::Director::instance().isSceneChangePending());

    // During play Back opens the pause popup; only on the result does it leave for the main menu.
    key(eng::KeyCode::Back);
    ASSERT_EQ(childrenOf<PopupLayer>(scene).size(), 1u);
    EXPECT_EQ(childrenOf<PopupLayer>(scene)[0]->getLocalZOrder(), 5);
    // The popup is given a frame to mark itself open. The same wait follows its removal, so that
    // the letters typed afterwards count again.
    frames(1);
    ASSERT_TRUE(dGamehandler::SharedInstance()->popupOpen);
    key(eng::KeyCode::Y);
    EXPECT_EQ(scene->lifeCount2, 9);
    EXPECT_NE(scene->getBtn('y' - 'a'), nullptr);
    childrenOf<PopupLayer>(scene)[0]->removeFromParent();
    frames(1);

    // It is still player 2's move, as neither the repeated Z nor the blocked Y passed the turn, so
    // these letters win for player 2.
    for (char c : std::string("aple")) key(eng::keyForLetter(c));
    ASSERT_NE(scene->resultNode, nullptr);
    EXPECT_NE(findFrame(scene->resultNode, "2p.webp", {239.5f, 203.5f}), nullptr);
    key(eng::KeyCode::Q);
    EXPECT_EQ(scene->lifeCount2, 9);
}

TEST_F(TwoPlayer, ThePauseButtonOpensThePausePopupAndItsRetryRestartsAtOnce) {
    start("apple");
    guess("z");
    takeSounds();
    tap({446, 689});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/button.ogg"});
    ASSERT_EQ(childrenOf<PopupLayer>(scene).size(), 1u);
    // A frame runs after each tap that opens a layer, so the popup and then the notice are up
    // before the next tap is aimed at them.
    frames(1);
    tap({240, 319});  // retry: the restart question
    frames(1);
    ASSERT_TRUE(dGamehandler::SharedInstance()->noticeOpen);
    tap({330, 182});  // yes
    frames(1);
    // The running scene is the new game itself and not a fade around it, unlike the retry on the
    // result, which fades.
    EXPECT_FALSE(dynamic_cast<eng::TransitionFade*>(eng::Director::instance().getRunningScene()));
    TwoPlayScene* restarted = running<TwoPlayScene>();
    ASSERT_NE(restarted, nullptr);
    EXPECT_NE(restarted, scene);
    EXPECT_EQ(restarted->lifeCount, 9);
    EXPECT_EQ(restarted->turn, 0);
    EXPECT_EQ(dGamehandler::SharedInstance()->mode, MODE_TWO_PLAYER);
}

TEST_F(TwoPlayer, TheReviewRequestComesAfterFourteenRoundsWhateverTheResult) {
    dDataManager* data = dDataManager::SharedInstance();
    // Thirteen rounds are put on the count and the draw makes the fourteenth. The 18 misses cost
    // nine hearts each, so the request is shown to come without a win.
    data->saveOftenData(DATA_REVIEWCOUNT, 13);
    start("ab");
    guess(missesFor("ab", 18));  // a draw: the 14th finished round
    ASSERT_NE(scene->resultNode, nullptr);
    std::vector<NoticeLayer*> notices = childrenOf<NoticeLayer>(scene->resultNode);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->noticeType, 3);
    EXPECT_EQ(notices[0]->getLocalZOrder(), 5);
    EXPECT_EQ(data->reviewcount, 0);
    EXPECT_TRUE(data->writereview);
    // The flag is also checked in the saved file, since it must outlast this run for the request
    // not to come again.
    EXPECT_TRUE(savedJson("bBaseData.json")["writereview"].asBool());
    frames(1);
    key(eng::KeyCode::Back);  // taken by the notice
    EXPECT_FALSE(eng::Director::instance().isSceneChangePending());
    eng::Director::instance().purge();
    // The flag lives in the shared dGamehandler and not in the scene, so it is cleared by hand
    // before the next game starts.
    dGamehandler::SharedInstance()->noticeOpen = false;

    // Once asked, rounds are no longer counted and the request never returns.
    data->saveOftenData(DATA_REVIEWCOUNT, 20);
    start("ab");
    guess("ab");
    EXPECT_EQ(data->reviewcount, 20);
    EXPECT_TRUE(childrenOf<NoticeLayer>(scene->resultNode).empty());
}

TEST_F(TwoPlayer, TheMainMenuButtonSetsTheModeReportsItAndFadesToTheTwoPlayerScene) {
    useWord("apple");
    // Today's stamp is stored before the menu is built, so the menu starts as on a day that is
    // already recorded.
    dDataManager::SharedInstance()->saveUIntData(DATA_HINTDAYTIME, static_cast<unsigned>(todayStamp()));
    MainScene* menu = run<MainScene>(MainScene::scene());
    ASSERT_NE(menu, nullptr);
    // Messages sent while the menu started are dropped, leaving only what the tap reports.
    host.clear();
    tap({240, 231});
    EXPECT_EQ(dGamehandler::SharedInstance()->mode, MODE_TWO_PLAYER);
    EXPECT_EQ(hostMessages(HOST_EVENT), (Messages{{112, 28, 0}}));
    EXPECT_FALSE(menu->isKeyboardEnabled());
    frames(1);
    // While the fade runs, the running scene is the transition; the two-player scene takes its
    // place once finishFade() has let it end.
    EXPECT_TRUE(dynamic_cast<eng::TransitionFade*>(eng::Director::instance().getRunningScene()));
    finishFade();
    scene = running<TwoPlayScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->figureSpr->getPosition(), eng::Vec2(101, 532));
}

}  // namespace
