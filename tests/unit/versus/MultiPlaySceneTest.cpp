// MultiPlaySceneTest.cpp: the versus scene with a scripted opponent: the VS screen and the round
// start, local and opponent moves, the pacing of opponent keys, the turn clock, the results, the
// opponent leaving, the rematch, and agreements that cannot start a round.
#include <algorithm>
#include <string>
#include <vector>

#include "VersusTestEnv.h"
#include "data/dDataManager.h"
#include "host/HostMessage.h"
#include "menus/MainScene.h"
#include "versus/MultiLayer.h"

namespace {

using Messages = std::vector<std::vector<int>>;

// The two tints that show whose turn it is: the keys and the figure of the side that waits are
// grey, those of the side to move have full colour.
const eng::Color3B kGrey{100, 100, 100};
const eng::Color3B kFull{255, 255, 255};

bool showsFrame(const eng::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return sprite &&
           sprite->getSpriteFrame() == eng::SpriteFrameCache::instance().getSpriteFrameByName(frame);
}

// Position must match exactly, which tells apart sprites that share a frame, such as the two name
// plates. Only direct children are searched, so sprites of the result need the result panel as
// parent.
eng::Sprite* findFrame(const eng::Node* parent, const std::string& frame, eng::Vec2 at) {
    for (eng::Node* child : parent->getChildren())
        if (showsFrame(child, frame) && child->getPosition() == at) return static_cast<eng::Sprite*>(child);
    return nullptr;
}

// Null once the VS screen has closed, which the tests use to tell that the round has begun.
MultiLayer* vsScreen(const eng::Node* scene) {
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<MultiLayer*>(child)) return layer;
    return nullptr;
}

// Tests open the scene with enter, then either leave it on the VS screen or use startRound, where
// 0 gives the first move to the local player and 1 to the opponent.
class Versus : public VersusTestEnv {
protected:
    // A clock's gauge is read from its horizontal scale, 1 when full and less as time runs. Tag 60
    // is the local player's, tag 61 the opponent's; the node must exist.
    float gauge(int tag) const { return scene->getChildByTag(tag)->getScaleX(); }
    // Key buttons are tagged by their place in the alphabet, so 'a' is 0 and 'q' is 16. The result
    // is null once the key has been played.
    eng::Sprite* keyButton(char letter) const { return scene->getBtn(letter - 'a'); }
};

}  // namespace

TEST_F(Versus, TheSceneOpensWithTheVsScreenDimmedKeysAndBothPlates) {
    // The nations are given in capitals while the flag files have lower-case names, so the flags
    // below appear only if the case is converted.
    net()->loadNation("KR");
    net()->loadEnemyNation("JP");
    enter("apple");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(hostMessages(HOST_OVERLAY_CLOSED), (Messages{{126, 0, 0}}));
    MultiLayer* vs = vsScreen(scene);
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(vs->getLocalZOrder(), 5);
    // Until the round starts the board is closed: touch is off, the keys are grey, and no word is
    // laid out because none is agreed yet.
    EXPECT_FALSE(scene->touchEnabled);
    EXPECT_EQ(keyButton('a')->getColor(), kGrey);
    EXPECT_EQ(scene->getBtn(board::tag::kPause), nullptr);
    EXPECT_EQ(scene->wordLength, 0);

    EXPECT_EQ(scene->figureSpr->getPosition(), eng::Vec2(101, 532));
    EXPECT_EQ(scene->figureSpr->getColor(), kGrey);
    ASSERT_NE(scene->figureSpr2, nullptr);
    EXPECT_TRUE(showsFrame(scene->figureSpr2, "DrelvanGirl0.webp"));
    EXPECT_EQ(scene->figureSpr2->getColor(), kGrey);
    EXPECT_NE(findFrame(scene, "VS.webp", {240, 532}), nullptr);
    // Tag 51 shows the local player's hearts and tag 52 the opponent's, both starting from 9.
    EXPECT_TRUE(showsFrame(scene->getChildByTag(51), "Num9.webp"));
    EXPECT_EQ(scene->getChildByTag(51)->getPosition(), eng::Vec2(59, 392));
    EXPECT_EQ(scene->getChildByTag(52)->getPosition(), eng::Vec2(300, 392));
    EXPECT_EQ(scene->getChildByTag(60)->getPosition(), eng::Vec2(100, 406));
    EXPECT_EQ(scene->getChildByTag(61)->getPosition(), eng::Vec2(339, 406));
    EXPECT_NE(findFrame(scene, "UserInfo.webp", {144, 392}), nullptr);
    EXPECT_NE(findFrame(scene, "UserInfo.webp", {384, 392}), nullptr);

    eng::Texture2D* own = eng::TextureCache::instance().addImage("nationflag/kr.png");
    eng::Texture2D* other = eng::TextureCache::instance().addImage("nationflag/jp.png");
    int flags = 0;
    for (eng::Node* child : scene->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (!sprite) continue;
        // Each flag counts only at its own plate, the player's at x = 117 and the opponent's at x
        // = 357, so swapped flags would not add up to 2.
        if (sprite->getTexture() == own && child->getPosition() == eng::Vec2(117, 383)) ++flags;
        if (sprite->getTexture() == other && child->getPosition() == eng::Vec2(357, 383)) ++flags;
    }
    EXPECT_EQ(flags, 2) << "both flags found under lower-case names";
}

TEST_F(Versus, TheAgreementAndTheStartRecordBeginTheRoundWithTheAgreedWord) {
    enter("apple");
    // The list starts with its word count, then the words from index 0: index 1 is "quito". It is
    // written after the scene has opened, so the word must be read when the agreement is used.
    writeFile(wordRoot + "Contry/q", "2,qatar,quito,");
    // The agreement carries the category in its first value, 22 here for countries, then the
    // word's letter and its index in that letter's list. The 'g' record after it starts the round.
    send({'f', 22, 0, 'q', 1});
    send({'g'});
    // Two frames are enough to take in both records, but not to reach the VS screen's tick. The
    // round waits for that tick, which closes the screen, lays out the word and turns touch on.
    frames(2);
    EXPECT_EQ(net()->wordLetter, 'q');
    EXPECT_EQ(net()->wordIndex, 1);
    EXPECT_EQ(dGamehandler::SharedInstance()->category, CATEGORY_COUNTRY);
    EXPECT_TRUE(net()->vsDone);
    EXPECT_NE(vsScreen(scene), nullptr) << "the VS screen closes only at its tick";

    frames(kFramesPerTick);
    EXPECT_EQ(vsScreen(scene), nullptr);
    EXPECT_TRUE(net()->roundRunning);
    EXPECT_FALSE(net()->startPending);
    EXPECT_EQ(dGamehandler::SharedInstance()->question, "quito");
    EXPECT_EQ(scene->wordLength, 5);
    EXPECT_EQ(scene->turn, 0);
    EXPECT_TRUE(scene->touchEnabled);
    EXPECT_EQ(keyButton('q')->getColor(), kFull);
    EXPECT_EQ(scene->figureSpr->getColor(), kFull);
    EXPECT_EQ(scene->figureSpr2->getColor(), kGrey);
}

TEST_F(Versus, WhenTheOpponentStartsTheKeysStayDimmedAndTheOpponentGaugeRuns) {
    enter("apple");
    startRound(1);
    EXPECT_EQ(scene->turn, 1);
    EXPECT_EQ(keyButton('a')->getColor(), kGrey);
    EXPECT_EQ(scene->figureSpr2->getColor(), kFull);
    // Only the clock of the side to move runs down; the waiting side's gauge stays full.
    frames(60);
    EXPECT_LT(gauge(61), 1.0f);
    EXPECT_FLOAT_EQ(gauge(60), 1.0f);
    // A local guess out of turn must change nothing here and must not be sent, or the two boards
    // would no longer agree.
    guess("a");
    EXPECT_EQ(scene->openCount, 0) << "no local move on the opponent's turn";
    EXPECT_TRUE(hostMessages(HOST_VS_KEY).empty());
}

TEST_F(Versus, ALocalHitKeepsTheTurnAndAMissPassesItBothReportedToTheHost) {
    enter("apple");
    startRound(0);
    // Lets the gauge drop first, so that its return to 1 after the hit shows that a right letter
    // restarts the turn clock.
    frames(120);
    EXPECT_LT(gauge(60), 1.0f);
    guess("p");
    EXPECT_EQ(scene->openCount, 2);
    EXPECT_EQ(scene->turn, 0);
    EXPECT_FLOAT_EQ(scene->turnGauge, 1.0f);
    // A key message holds the letter's index and whether it hit: 'p' is 15 with 1, and the miss on
    // 'z' below is 25 with 0. The 'p' occurs twice in "apple", so one guess opens two places.
    EXPECT_EQ(hostMessages(HOST_VS_KEY), (Messages{{62, 15, 1}}));

    takeSounds();
    guess("z");
    EXPECT_EQ(takeSounds().back(), "sound_and/false.ogg");
    // A miss costs one of the nine hearts and hands over the turn, which closes the keyboard and
    // dims the keys.
    EXPECT_EQ(scene->lifeCount, 8);
    EXPECT_EQ(scene->turn, 1);
    EXPECT_FALSE(scene->touchEnabled);
    EXPECT_EQ(keyButton('a')->getColor(), kGrey);
    EXPECT_TRUE(showsFrame(scene->getChildByTag(51), "Num8.webp"));
    EXPECT_EQ(hostMessages(HOST_VS_KEY).back(), (std::vector<int>{62, 25, 0}));
    frames(10);
    EXPECT_LT(gauge(61), 1.0f) << "the opponent's clock runs now";
}

TEST_F(Versus, OpponentKeysAreAppliedOnePerHalfSecondInOrder) {
    enter("apple");
    startRound(1);
    // Both records arrive together. The first is taken at the end of frame 1 and applied in frame
    // 2, while the second stays queued for about 30 frames, so the player can follow each move.
    send({'h', 'e' - 'a', 1});
    send({'h', 'h' - 'a', 0});
    frames(1);
    EXPECT_EQ(scene->openCount, 0) << "a key taken at the end of a frame is applied in the next";
    frames(1);
    EXPECT_EQ(scene->openCount, 1);
    EXPECT_EQ(net()->receivedMessages.size(), 1u) << "the second key waits its turn";
    EXPECT_EQ(scene->turn, 1);
    frames(30);
    EXPECT_EQ(scene->lifeCount2, 9);
    frames(2);
    // The 'h' is not in "apple": the opponent loses a heart, the turn comes to the local player,
    // and the key is gone for both.
    EXPECT_EQ(scene->lifeCount2, 8);
    EXPECT_EQ(scene->turn, 0);
    EXPECT_TRUE(scene->touchEnabled);
    EXPECT_EQ(keyButton('a')->getColor(), kFull);
    EXPECT_EQ(scene->getBtn('h' - 'a'), nullptr);
    EXPECT_TRUE(showsFrame(scene->figureSpr2, "DrelvanGirl1.webp"));
}

TEST_F(Versus, AnOpponentKeyCannotRevealALetterTwiceOrPlayAGoneKey) {
    enter("apple");
    startRound(1);
    opponentKey('p', true);
    // The repeated 'p' opens nothing more. Without that guard openCount would reach 4 with only
    // two letters showing, and the word would count as solved too early.
    opponentKey('p', true);
    EXPECT_EQ(scene->openCount, 2);
    opponentKey('z', false);
    EXPECT_EQ(scene->lifeCount2, 8);
    EXPECT_EQ(scene->turn, 0);
    // By now it is the local player's turn and 'z' has been played, so the repeated record may not
    // take a heart from either side or pass the turn back.
    opponentKey('z', false);
    EXPECT_EQ(scene->lifeCount, 9) << "a key already gone costs nothing";
    EXPECT_EQ(scene->turn, 0);
}

TEST_F(Versus, CompletingTheWordWinsAHintAndReportsInOrder) {
    enter("apple");
    startRound(0);
    dDataManager* data = dDataManager::SharedInstance();
    int hints = data->hintcount;
    host.clear();
    takeSounds();
    // Four guesses finish the word, since 'p' fills two of the five places: 1 + 2 + 1 + 1.
    guess("aple");
    ASSERT_TRUE(scene->resultShown);
    EXPECT_EQ(takeSounds().back(), "sound_and/win.ogg");
    EXPECT_EQ(data->multiwin, 1);
    // The reward is one hint, but the stock never goes over its maximum, so a full stock stays as
    // it was.
    EXPECT_EQ(data->hintcount, std::min(hints + 1, static_cast<int>(dDataManager::kHintCountMax)));
    std::vector<int> codes = hostCodes();
    // Only the last three codes matter, as each earlier guess sent a message of its own. The
    // winning key must go out before the result, and the record comes last.
    std::vector<int> tail(codes.end() - 3, codes.end());
    EXPECT_EQ(tail, (std::vector<int>{62, 54, 117}));
    EXPECT_EQ(hostMessages(HOST_VS_RECORD).back(), (std::vector<int>{117, 1, 0}));
    EXPECT_FALSE(textMessages(HOST_SNAPSHOT_SAVE).empty());
    eng::Node* panel = scene->resultNode;
    EXPECT_NE(findFrame(panel, "Win.webp", {240, 203.5f}), nullptr);
    EXPECT_NE(findFrame(panel, "+1.webp", {272, 136}), nullptr);
    EXPECT_NE(findFrame(scene, "Crown.webp", {101, 630}), nullptr);
    EXPECT_TRUE(showsFrame(scene->figureSpr2, "DrelvanGirl9.webp"));
    EXPECT_NE(scene->getBtn(board::tag::kRetry), nullptr) << "the opponent is still in the room";
}

TEST_F(Versus, BothPlayersOutOfHeartsIsADraw) {
    enter("apple");
    startRound(0);
    // The 22 letters that do not occur in "apple". Nine rounds use 18 of them, each once, because
    // a key that is gone would not count as a miss.
    const std::string misses = "bcdfghijkmnoqrstuvwxyz";
    std::size_t next = 0;
    for (int round = 0; round < 9; ++round) {
        // A miss passes the turn, so the two sides have to alternate. After the local player's
        // ninth miss the round goes on until the opponent has lost the last heart too.
        guess(std::string(1, misses[next++]));
        opponentKey(misses[next++], false);
    }
    EXPECT_EQ(scene->lifeCount, 0);
    EXPECT_EQ(scene->lifeCount2, 0);
    ASSERT_TRUE(scene->resultShown);
    EXPECT_NE(findFrame(scene->resultNode, "Draw.webp", {240, 175}), nullptr);
    // A draw counts for neither side.
    EXPECT_EQ(dDataManager::SharedInstance()->multiwin, 0);
    EXPECT_EQ(dDataManager::SharedInstance()->multilose, 0);
}

TEST_F(Versus, TheTurnClockRunsOutForThePlayerToMoveWithTicksNearTheEnd) {
    enter("apple");
    startRound(0);
    takeSounds();
    // The clock is silent for the first 17 seconds, gives at least six ticks by second 29, and has
    // run out by second 31. Nobody moves, so nothing refills it.
    frames(60 * 17);
    EXPECT_TRUE(takeSounds().empty());
    frames(60 * 12);
    std::vector<std::string> sounds = takeSounds();
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), "sound_and/time.ogg"), 6);
    frames(60 * 2);
    ASSERT_TRUE(scene->resultShown);
    EXPECT_EQ(takeSounds().back(), "sound_and/lose.ogg");
    EXPECT_EQ(dDataManager::SharedInstance()->multilose, 1);
    EXPECT_NE(findFrame(scene->resultNode, "Lose.webp", {240, 175}), nullptr);
}

TEST_F(Versus, TheOpponentWinningShowsTheLossASecondLaterWithTheRematchDimmed) {
    enter("apple");
    startRound(1);
    // Two keys are queued ahead of the opponent's win. The win overtakes them, and they are
    // dropped instead of being played out half a second apart.
    send({'h', 0, 1});
    send({'h', 25, 0});
    send({'i'});
    frames(1);
    EXPECT_TRUE(scene->opponentWonFlag);
    EXPECT_EQ(scene->openCount, 0) << "the waiting keys were dropped";
    // The result is held back for about a second: still hidden after 56 frames, shown by frame 66.
    frames(55);
    EXPECT_FALSE(scene->resultShown);
    frames(10);
    ASSERT_TRUE(scene->resultShown);
    EXPECT_EQ(dDataManager::SharedInstance()->multilose, 1);
    // No retry button is registered after this kind of loss, so it cannot be pressed. Its picture
    // is still drawn, dimmed to 100.
    EXPECT_EQ(scene->getBtn(board::tag::kRetry), nullptr);
    eng::Sprite* again = findFrame(scene->resultNode, "ButtonRetry.webp", {374.5f, 51});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getOpacity(), 100);
}

// The same record has two meanings: during a round the player who stays wins, while on the VS
// screen there is nothing to win and the scene goes back to the main menu.
TEST_F(Versus, TheOpponentLeavingWinsADuringRoundAndLeavesBeforeIt) {
    enter("apple");
    startRound(0);
    send({'j'});
    frames(2);
    ASSERT_TRUE(scene->resultShown);
    EXPECT_EQ(dDataManager::SharedInstance()->multiwin, 1);

    // The pointer is cleared because purge ends the scene it refers to. The net state is shared
    // and outlives the scene, so it is reset separately before the second half.
    scene = nullptr;
    eng::Director::instance().purge();
    net()->MultiDataInit();
    enter("apple");
    send({'j'});
    frames(2);
    EXPECT_NE(running<MainScene>(), nullptr);
    EXPECT_FALSE(net()->roundRunning);
}

TEST_F(Versus, ADefeatRecordEndsTheRoundAtOnce) {
    enter("apple");
    startRound(0);
    send({'k'});
    frames(2);
    ASSERT_TRUE(scene->resultShown);
    EXPECT_NE(findFrame(scene->resultNode, "Lose.webp", {240, 175}), nullptr);
}

// The loss a host gives for a word the opponent solved while both stay in the room: unlike 'i', it
// leaves the loser free to ask for another round.
TEST_F(Versus, ALossByADefeatRecordStillOffersTheRematch) {
    enter("apple");
    startRound(1);
    send({'h', 0, 1});
    // Leaves time for the opponent's key to be applied before the defeat arrives.
    frames(40);
    send({'k'});
    frames(2);
    ASSERT_TRUE(scene->resultShown);
    ASSERT_NE(scene->getBtn(board::tag::kRetry), nullptr);
    host.clear();
    tap({374.5f, 51});
    EXPECT_EQ(hostMessages(HOST_VS_REMATCH), (Messages{{55, 0, 0}}));

    // Kept only to compare addresses; the old scene must not be used once the new one is running.
    MultiPlayScene* old = scene;
    send({'b'});
    frames(2);
    MultiPlayScene* fresh = running<MultiPlayScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
}

TEST_F(Versus, AgreementsThatCannotStartARoundGiveUpTheMatch) {
    struct Case {
        const char* why;
        std::vector<std::vector<int>> messages;
    };
    const std::vector<Case> cases = {
        {"no agreement", {{'g'}}},
        {"a word index past the list", {{'f', 20, 0, 'a', 5}, {'g'}}},
        {"an agreement with a bad letter", {{'f', 20, 0, '!', 0}, {'g'}}},
        {"an agreement with a bad category", {{'f', 30, 0, 'a', 0}, {'g'}}},
    };
    for (const Case& c : cases) {
        host.clear();
        // Clears what the case before left in the shared net state, so that its agreement cannot
        // serve the next one.
        net()->MultiDataInit();
        enter("apple");
        for (const auto& message : c.messages) send(message);
        // The VS screen acts at its tick, so the giving up needs one tick, plus two frames for the
        // main menu to take over.
        frames(kFramesPerTick + 2);
        EXPECT_EQ(hostMessages(HOST_VS_LEAVE), (Messages{{56, 33, 0}})) << c.why;
        EXPECT_NE(running<MainScene>(), nullptr) << c.why;
        eng::Director::instance().purge();
    }
}

TEST_F(Versus, TheVsScreenGivesUpAtItsSixteenthTick) {
    enter("apple");
    // After fifteen ticks the scene must still be waiting, with nothing sent; the next tick gives
    // up with the same message as an agreement that cannot be used.
    frames(kFramesPerTick * 15);
    EXPECT_NE(running<MultiPlayScene>(), nullptr);
    EXPECT_TRUE(hostMessages(HOST_VS_LEAVE).empty());
    frames(kFramesPerTick + 2);
    EXPECT_EQ(hostMessages(HOST_VS_LEAVE), (Messages{{56, 33, 0}}));
    EXPECT_NE(running<MainScene>(), nullptr);
}

TEST_F(Versus, ARematchDrawsAnOfferAndStartsAFreshSceneOnMatchReady) {
    enter("apple");
    startRound(0);
    guess("aple");
    ASSERT_TRUE(scene->resultShown);
    host.clear();
    tap({374.5f, 51});
    EXPECT_TRUE(scene->rematchPending);
    EXPECT_EQ(hostMessages(HOST_VS_WORD).size(), 1u);
    ASSERT_EQ(hostMessages(HOST_VS_CATEGORY).size(), 1u);
    // The offer is drawn at random, so only its range can be checked: 20 to 25, the numbers an
    // agreement may carry.
    int offered = hostMessages(HOST_VS_CATEGORY)[0][1];
    EXPECT_GE(offered, 20);
    EXPECT_LE(offered, 25);
    EXPECT_EQ(hostMessages(HOST_VS_REMATCH), (Messages{{55, 0, 0}}));
    // The category and the word of the finished round are cleared, because the next round takes
    // both from a new agreement. The retry button goes as well, so the request cannot be sent
    // twice.
    EXPECT_EQ(dGamehandler::SharedInstance()->category, CATEGORY_EVERY);
    EXPECT_TRUE(dGamehandler::SharedInstance()->question.empty());
    EXPECT_EQ(scene->getBtn(board::tag::kRetry), nullptr);

    MultiPlayScene* old = scene;
    send({'b'});
    frames(2);
    MultiPlayScene* fresh = running<MultiPlayScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_NE(vsScreen(fresh), nullptr);
    // The list still holds the messages of the rematch request, so it is reduced to the three
    // codes sent on entering a versus scene, and their order is compared.
    std::vector<int> codes = hostCodes();
    std::vector<int> entering;
    for (int code : codes)
        if (code == 58 || code == 126 || code == 50) entering.push_back(code);
    EXPECT_EQ(entering, (std::vector<int>{58, 126, 50}));
}

TEST_F(Versus, TheMenuButtonLeavesTheMatch) {
    enter("apple");
    startRound(0);
    guess("aple");
    host.clear();
    tap(board::kMenuButtonPos);
    // Leaving by the button has 0 as its second value, where giving up from the VS screen has 33.
    // The message and the end of the round come with the tap; the menu follows some frames later.
    EXPECT_EQ(hostMessages(HOST_VS_LEAVE), (Messages{{56, 0, 0}}));
    EXPECT_FALSE(net()->roundRunning);
    frames(40);
    EXPECT_NE(running<MainScene>(), nullptr);
}

TEST_F(Versus, PhysicalLetterKeysPlayOnlyOnTheLocalTurnAndBackOnTheResultLeavesTheMatch) {
    enter("apple");
    startRound(1);
    key(eng::KeyCode::P);
    EXPECT_EQ(scene->openCount, 0);
    EXPECT_TRUE(hostMessages(HOST_VS_KEY).empty()) << "no move out of turn";
    // The opponent's miss hands over the turn, after which the same physical key that did nothing
    // before opens both places of 'p'.
    opponentKey('z', false);
    key(eng::KeyCode::P);
    EXPECT_EQ(scene->openCount, 2);
    EXPECT_EQ(hostMessages(HOST_VS_KEY), (Messages{{62, 15, 1}}));

    // The three remaining letters are all hits, so the turn stays local and the word is finished
    // without another move by the opponent.
    key(eng::KeyCode::A);
    key(eng::KeyCode::L);
    key(eng::KeyCode::E);
    ASSERT_TRUE(scene->resultShown);
    host.clear();
    // On the result, Back does the same as the menu button: it tells the host and ends the round.
    key(eng::KeyCode::Back);
    EXPECT_EQ(hostMessages(HOST_VS_LEAVE), (Messages{{56, 0, 0}}));
    EXPECT_FALSE(net()->roundRunning);
}
