// GameUITest.cpp: the play board with the shipped sheets: layout of the word and the keys, guesses
// from keys and keyboard, ropes, pre-reveal, reveal order, key bubble, back key and clouds.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayTestEnv.h"
#include "data/dDataManager.h"
#include "host/HostMessage.h"
#include "menus/PopupLayer.h"
#include "play/BoardLayout.h"
#include "play/GameUI.h"
#include "rules/dGamehandler.h"
#include "stage/SceneFactory.h"

namespace {

// Finds the row whose letter range holds the key and steps right from the row's first key. For
// 'g', the seventh key of a row that starts at x 40 with keys 65 apart, that gives 40 + 6 * 65 =
// 430. Takes lowercase letters; anything outside the rows gives (0, 0).
eng::Vec2 keyPos(char letter) {
    int tag = letter - 'a';
    for (const board::KeyRow& row : board::kKeyRows)
        if (tag >= row.firstLetter && tag < row.firstLetter + row.count)
            return {row.firstX + board::kKeyStep * static_cast<float>(tag - row.firstLetter), row.y};
    return {};
}

// Works back from a sprite to its image name by comparing its frame with each name the patterns
// can form. Gives "" for a node that is no sprite or has no frame, and "?" for a frame that fits
// none of the patterns.
std::string frameOf(eng::Node* node) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite || !sprite->getSpriteFrame()) return "";
    for (const char* pattern : {"Word%c.webp", "Drelvan%c.webp", "Bubble%c.webp", "Keypad%c.webp"}) {
        for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            char name[32];
            std::snprintf(name, sizeof name, pattern, c);
            // Many of the names tried don't exist. Asking hasFrame first keeps them from being
            // looked up, as a test below expects failedLookups() to be 0.
            if (eng::SpriteFrameCache::instance().hasFrame(name) &&
                eng::SpriteFrameCache::instance().getSpriteFrameByName(name) == sprite->getSpriteFrame())
                return name;
        }
    }
    return "?";
}

// Fixture that starts a round on a chosen word and reads back what the board shows. Its drawing
// goes to the recording device, so the tests can inspect single draw operations.
class Board : public PlayTestEnv {
protected:
    // The word and difficulty must be set before the scene is made, since the board lays itself
    // out from them. The default of 10 shows no letters in advance.
    GameUI* start(const std::string& word, int difficulty = 10) {
        useWord(word);
        classicGame(CATEGORY_FOOD, difficulty);
        board = run<GameUI>(createScreenScene<GameUI>());
        return board;
    }
    // What slot i shows: its letter frame, or "" while hidden.
    std::string slotShows(int i) const {
        // A hidden slot has no child and a revealed one has exactly one, its letter. A slot with
        // two letters by mistake would also read as "" and fail the check.
        eng::Node* slot = board->wordNode->getChildByTag(i);
        return slot && slot->getChildrenCount() == 1 ? frameOf(slot->getChildren().at(0)) : "";
    }
    // Ropes are drawn as lines, so on this board the line operations are the ropes, in drawing
    // order.
    std::vector<eng::test::DrawnOp> lines() const {
        std::vector<eng::test::DrawnOp> found;
        for (const auto& op : device.ops)
            if (op.kind == eng::test::DrawnOp::Kind::Line) found.push_back(op);
        return found;
    }
    // Calls renewSpr directly after each tap, so the figure is brought up to date between guesses
    // without running frames. The letters must not be in the word.
    void wrongGuesses(const std::string& letters) {
        for (char c : letters) {
            tap(keyPos(c));
            board->renewSpr();
        }
    }
    // Set by start and not owned here. After the director is purged, start must be called again
    // before this is used.
    GameUI* board = nullptr;
};

TEST_F(Board, AppleLaysOutFiveSlotsCentredAndCountsFourDistinctLetters) {
    start("apple");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->wordLength, 5);
    // The repeated p counts once: a, p, l and e.
    EXPECT_EQ(board->leftLetters, 4);
    EXPECT_EQ(board->openCount, 0);
    EXPECT_EQ(board->lifeCount, 9);
    EXPECT_EQ(board->wordNode->getPosition(), eng::Vec2(240, 304));
    // Slots are 46 apart and centred on the word node, so the first of five lies two steps left,
    // at -92.
    const float xs[] = {-92, -46, 0, 46, 92};
    for (int i = 0; i < 5; ++i) {
        eng::Node* slot = board->wordNode->getChildByTag(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getPosition(), eng::Vec2(xs[i], 0));
        EXPECT_EQ(slotShows(i), "");
        EXPECT_EQ(board->openState[static_cast<std::size_t>(i)], 0);
    }
    EXPECT_EQ(frameOf(board->figureSpr), "Drelvan0.webp");
    EXPECT_EQ(board->figureSpr->getPosition(), eng::Vec2(240, 532));
    EXPECT_TRUE(board->touchEnabled);
    EXPECT_EQ(board->resultNode, nullptr);
}

TEST_F(Board, TheKeysFillFourRowsAndThePauseButtonSitsTopRight) {
    start("apple");
    struct Case {
        char letter;
        eng::Vec2 at;
    };
    // The first and last key of each row. Rows of seven start at x 40 and rows of six at 72, about
    // half a key step further in.
    const Case cases[] = {{'a', {40, 245}}, {'g', {430, 245}}, {'h', {72, 180}}, {'m', {397, 180}},
                          {'n', {40, 115}}, {'t', {430, 115}}, {'u', {72, 50}},  {'z', {397, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        eng::Sprite* key = board->getBtn(c.letter - 'a');
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->getPosition(), c.at);
        // Subtracting 32 turns a lowercase ASCII letter into its capital, as the image names use.
        EXPECT_EQ(frameOf(key), std::string("Keypad") + static_cast<char>(c.letter - 32) + ".webp");
    }
    ASSERT_NE(board->getBtn(board::tag::kPause), nullptr);
    EXPECT_EQ(board->getBtn(board::tag::kPause)->getPosition(), eng::Vec2(446, 689));
    EXPECT_EQ(eng::SpriteFrameCache::instance().failedLookups(), 0u);
}

TEST_F(Board, GuessingPInAppleRevealsBothPsWithOneSoundAndDimsTheKeyOnce) {
    start("apple");
    // Throws away the sounds of starting the round, so the counts below belong to the tap.
    takeSounds();
    tap(keyPos('p'));
    EXPECT_EQ(slotShows(1), "WordP.webp");
    EXPECT_EQ(slotShows(2), "WordP.webp");
    EXPECT_EQ(slotShows(0), "");
    EXPECT_EQ(board->openState[1], 1);
    EXPECT_EQ(board->openState[2], 1);
    // openCount counts positions and leftLetters counts distinct letters, so the double p adds two
    // here but takes only one off leftLetters, from 4 to 3.
    EXPECT_EQ(board->openCount, 2);
    EXPECT_EQ(board->leftLetters, 3);
    EXPECT_EQ(board->lifeCount, 9);
    std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_and/correct.ogg"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_and/false.ogg"), 0);
    // The key leaves the set of live buttons, so it can't be guessed again, but is kept in
    // removedBtnArray at reduced opacity.
    EXPECT_EQ(board->getBtn('p' - 'a'), nullptr);
    ASSERT_EQ(board->removedBtnArray->size(), 1u);
    EXPECT_EQ(board->removedBtnArray->at(0)->getOpacity(), 100);
}

TEST_F(Board, ARevealedLetterUnfoldsUpwardsAroundItsBaseInAThirdOfASecond) {
    start("apple");
    tap(keyPos('a'));
    eng::Node* slot = board->wordNode->getChildByTag(0);
    auto* letter = static_cast<eng::Sprite*>(slot->getChildren().at(0));
    // With the anchor at the bottom centre, scaling in y grows the letter upwards and leaves its
    // base in place.
    EXPECT_EQ(letter->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(letter->getPositionX(), slot->getContentSize().width / 2);
    // The base is set half a letter below 22, so the fully unfolded letter is centred on that
    // height.
    EXPECT_EQ(letter->getPositionY(), 22 - letter->getContentSize().height / 2);
    EXPECT_EQ(letter->getScaleY(), 0);
    // Twenty frames make a third of a second at 60 frames a second.
    frames(20);
    EXPECT_FLOAT_EQ(letter->getScaleY(), 1);
}

TEST_F(Board, AWrongLetterCostsAHeartAndItsKeyButAKeyboardRepeatIsIgnored) {
    start("apple");
    takeSounds();
    key(eng::KeyCode::X);
    EXPECT_EQ(board->lifeCount, 8);
    EXPECT_EQ(board->getBtn('x' - 'a'), nullptr);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/false.ogg"});
    // The first X took the key away, and a letter without a live key is neither charged nor
    // answered with a sound.
    key(eng::KeyCode::X);
    EXPECT_EQ(board->lifeCount, 8);
    EXPECT_TRUE(takeSounds().empty());
    key(eng::KeyCode::P);
    EXPECT_EQ(board->openCount, 2);
    // Space stands for no letter, so it must not count as a wrong guess.
    key(eng::KeyCode::Space);
    EXPECT_EQ(board->lifeCount, 8);
}

TEST_F(Board, RopesFollowTheHeartsInTheFixedCutOrder) {
    start("apple");
    struct Case {
        std::string wrong;  // letters guessed before this case
        int hearts;
        std::vector<int> points;
        std::string figure;
    };
    // The guesses add up from case to case: one wrong letter, then seven more, then the last. The
    // points are listed in cutting order, so each lost heart drops the front entry. The digit in
    // the figure's frame is 9 minus the hearts.
    const Case cases[] = {
        {"", 9, {3, 5, 1, 7, 0, 8, 2, 6, 4}, "Drelvan0.webp"},
        {"b", 8, {5, 1, 7, 0, 8, 2, 6, 4}, "Drelvan1.webp"},
        {"cdfghij", 1, {4}, "Drelvan8.webp"},
        {"k", 0, {}, "Drelvan9.webp"},
    };
    eng::Vec2 figure(240, 532);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hearts);
        wrongGuesses(c.wrong);
        // The ropes exist only as draw operations, so a frame has to be drawn before lines() can
        // see the new state.
        frames(1);
        EXPECT_EQ(board->lifeCount, c.hearts);
        EXPECT_EQ(frameOf(board->figureSpr), c.figure);
        EXPECT_EQ(board->ropesShown(), c.points);
        std::vector<eng::test::DrawnOp> drawn = lines();
        // One line for each heart left, compared below in the same order as ropesShown().
        ASSERT_EQ(drawn.size(), c.points.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            eng::Vec2 tied = board->ropePoint[c.points[i]];
            EXPECT_EQ(drawn[i].from, tied);
            // Ropes hang straight, so the upper end keeps the x of the tied point and lies at the
            // top edge of the board.
            EXPECT_EQ(drawn[i].to, eng::Vec2(tied.x, 800));
            EXPECT_EQ(drawn[i].width, 2);
            EXPECT_EQ(drawn[i].color, eng::Color4B(142, 164, 175, 255));
        }
    }
    // The figure changed shape twice, moving points 1 and 7.
    EXPECT_EQ(board->ropePoint[1], figure + eng::Vec2(-31, -66));
    EXPECT_EQ(board->ropePoint[7], figure + eng::Vec2(44, -62));
    EXPECT_EQ(board->ropePoint[3], figure + eng::Vec2(-24, -50));
    EXPECT_EQ(board->ropePoint[4], figure + eng::Vec2(0, 100));
}

TEST_F(Board, RopesAreDrawnAfterTheBackgroundAndCloudsAndBeforeTheFigure) {
    start("apple");
    frames(1);
    auto firstLine = std::find_if(device.ops.begin(), device.ops.end(),
                                  [](const auto& op) { return op.kind == eng::test::DrawnOp::Kind::Line; });
    // The iterator is subtracted from below, so the test must stop here if no rope was drawn.
    ASSERT_NE(firstLine, device.ops.end());
    EXPECT_EQ(firstLine - device.ops.begin(), 6);  // the background and five clouds
    auto figureQuad = std::find_if(device.ops.begin(), device.ops.end(), [&](const auto& op) {
        if (op.kind != eng::test::DrawnOp::Kind::Quad) return false;
        // The midpoint of two opposite corners is the quad's centre, which picks out the figure
        // because a sprite anchored at its middle is centred on its position.
        eng::Vec2 centre = (op.quad.corners[0] + op.quad.corners[3]) * 0.5f;
        return centre == board->figureSpr->getPosition();
    });
    ASSERT_NE(figureQuad, device.ops.end());
    // The nine ropes of a fresh board fill the places from firstLine to firstLine + 8, so the
    // figure must come after the last of them.
    EXPECT_GT(figureQuad - device.ops.begin(), firstLine - device.ops.begin() + 8);
}

TEST_F(Board, NineRopesHangFromTheRopePointsOfAFreshFigure) {
    start("apple");
    eng::Vec2 figure = board->figureSpr->getPosition();
    // The offsets are checked on a fresh figure because later shapes move some of the points.
    for (int i = 0; i < board::kRopeCount; ++i)
        EXPECT_EQ(board->ropePoint[i], figure + board::kRopeOffsets[i]) << i;
}

// Groups the tests on letters shown at the start and on the order in which they are picked.
class PreReveal : public Board {};

TEST_F(PreReveal, TheDifficultyDecidesHowManyDistinctLettersShowSilently) {
    struct Case {
        std::string word;
        int difficulty;  // sets the share shown, in tenths
        int shownLetters;
    };
    // The share is rounded to the nearest whole letter, with halves going down. The result is then
    // kept to at least one letter and below the full word, except at difficulty 10, which shows
    // none. "aaa" has just one letter, so staying below the full word leaves 0.
    const Case cases[] = {
        {"bread", 1, 4},   // 8 tenths of 5 = 4
        {"aaa", 1, 0},     // 8 tenths of 1 rounds to 1: all would show, so one fewer
        {"banana", 1, 2},  // 8 tenths of 3 = 2.4
        {"banana", 5, 2},  // 7 tenths of 3 = 2.1
        {"bread", 7, 2},   // 5 tenths of 5 = 2.5, which rounds down
        {"banana", 7, 1},  // 5 tenths of 3 = 1.5
        {"bread", 9, 1},   // 2 tenths of 5 = 1
        {"ab", 9, 1},      // 2 tenths of 2 = 0.4: at least one
        {"bread", 10, 0},  // nothing shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word + " at " + std::to_string(c.difficulty));
        // The old board and the game state are both dropped before the next word, so nothing
        // revealed in one case carries over to another.
        eng::Director::instance().purge();
        dGamehandler::resetSharedInstance();
        start(c.word, c.difficulty);
        ASSERT_NE(board, nullptr);
        int distinct = GameUI::distinctLetters(c.word);
        // leftLetters holds the distinct letters still hidden, so the difference is the number
        // shown in advance.
        EXPECT_EQ(distinct - board->leftLetters, c.shownLetters);
        int shownPositions = 0;
        for (int i = 0; i < board->wordLength; ++i) {
            char letter = c.word[static_cast<std::size_t>(i)];
            bool shown = board->openState[static_cast<std::size_t>(i)] == 1;
            shownPositions += shown;
            // Key and slot must agree: a letter shown has lost its key, and a hidden letter still
            // has one to guess with.
            EXPECT_EQ(shown, board->getBtn(letter - 'a') == nullptr) << i;
            EXPECT_EQ(slotShows(i),
                      shown ? std::string("Word") + static_cast<char>(letter - 32) + ".webp" : "");
        }
        // Positions and letters are counted apart here too. If the a of "banana" is shown, it adds
        // three to openCount but one to removedBtnArray.
        EXPECT_EQ(board->openCount, shownPositions);
        EXPECT_EQ(static_cast<int>(board->removedBtnArray->size()), c.shownLetters);
        EXPECT_TRUE(takeSounds().empty());
    }
}

TEST_F(PreReveal, WithTheGenerousFlagBananaRevealsAThenNThenB) {
    start("banana");
    // Set after the start because the test calls priorityQuestion itself. The order follows
    // frequency: a occurs three times, n twice and b once.
    dGamehandler::SharedInstance()->revealFrequentFirst = true;
    // Several seeds show that chance plays no part when the flag is set.
    for (unsigned seed : {1u, 7u, 12345u}) {
        std::srand(seed);
        EXPECT_EQ(board->priorityQuestion(), (std::vector<char>{'a', 'n', 'b'}));
    }
}

TEST_F(PreReveal, WithoutTheFlagBTradesPlacesWithARandomPositionOfBNA) {
    start("banana");
    dGamehandler::SharedInstance()->revealFrequentFirst = false;
    // Indexed by the position b trades with, starting from the order of first appearance b, n, a.
    // Position 0 leaves the list as it is, 1 gives n, b, a and 2 gives a, n, b.
    const std::vector<char> byPartner[] = {{'b', 'n', 'a'}, {'n', 'b', 'a'}, {'a', 'n', 'b'}};
    for (unsigned seed : {1u, 2u, 3u, 4u, 99u}) {
        std::srand(seed);
        // Draws the number that priorityQuestion is about to draw, then seeds again so that it
        // gets the same one. This holds only while its first rand() call picks the partner and
        // nothing else calls rand() in between.
        int partner = std::rand() % 3;
        std::srand(seed);
        EXPECT_EQ(board->priorityQuestion(), byPartner[partner]) << seed;
    }
}

// Adds a count of the bubbles on the board to the fixture.
class Bubble : public Board {
protected:
    // Counts children by tag and not through bubbleSpr, so a second or leftover bubble is noticed
    // even when the pointer looks right.
    int bubbles() const {
        int n = 0;
        for (eng::Node* child : board->getChildren()) n += child->getTag() == board::tag::kBubble;
        return n;
    }
};

TEST_F(Bubble, HoldingAKeyShowsOneBubbleAboveItAndMovingOffAndBackTogglesIt) {
    start("apple");
    takeSounds();
    eng::Vec2 k = keyPos('q');
    eng::Director& d = eng::Director::instance();
    d.touchBegan(0, k);
    ASSERT_NE(board->bubbleSpr, nullptr);
    EXPECT_EQ(frameOf(board->bubbleSpr), "BubbleQ.webp");
    eng::Sprite* key = board->getBtn('q' - 'a');
    // Half of each height puts the bubble's bottom edge exactly on the key's top edge.
    float above = key->getContentSize().height / 2 + board->bubbleSpr->getContentSize().height / 2;
    EXPECT_EQ(board->bubbleSpr->getPosition(), eng::Vec2(k.x, k.y + above));
    EXPECT_EQ(board->bubbleSpr->getLocalZOrder(), 3);
    // These small moves stay on the key, so they must add neither a bubble nor a sound.
    d.touchMoved(0, k + eng::Vec2(2, 2));
    d.touchMoved(0, k + eng::Vec2(-2, 1));
    EXPECT_EQ(bubbles(), 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/input.ogg"});

    // This point is far above the top key row at y 245. The touch stays down, and coming back to
    // the key makes a new bubble with a new sound.
    d.touchMoved(0, {240, 600});
    EXPECT_EQ(board->bubbleSpr, nullptr);
    EXPECT_EQ(bubbles(), 0);
    d.touchMoved(0, k);
    EXPECT_EQ(bubbles(), 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/input.ogg"});

    d.touchEnded(0, k);
    EXPECT_EQ(bubbles(), 0);
    // Only the release makes the guess, and q is not in the word, so 9 hearts become 8.
    EXPECT_EQ(board->lifeCount, 8);
}

TEST_F(Bubble, ReleasingOutsideTheKeyMakesNoGuessAndTheBubbleGoesAtOnce) {
    start("apple");
    eng::Director& d = eng::Director::instance();
    d.touchBegan(0, keyPos('p'));
    d.touchMoved(0, {240, 600});
    EXPECT_EQ(bubbles(), 0);
    // The release is off the key, so p is neither revealed nor used up, although the touch began
    // on it.
    d.touchEnded(0, {240, 600});
    EXPECT_EQ(board->openCount, 0);
    EXPECT_EQ(board->lifeCount, 9);
    EXPECT_NE(board->getBtn('p' - 'a'), nullptr);
}

TEST_F(Bubble, ThePauseButtonShowsNoBubbleAndOpensThePausePopup) {
    start("apple");
    takeSounds();
    eng::Director& d = eng::Director::instance();
    d.touchBegan(0, {446, 689});
    EXPECT_EQ(bubbles(), 0);
    d.touchEnded(0, {446, 689});
    std::vector<std::string> sounds = takeSounds();
    ASSERT_FALSE(sounds.empty());
    // Only the first sound is fixed, so sounds that follow it don't affect the test.
    EXPECT_EQ(sounds.front(), "sound_and/button.ogg");
    bool popup = false;
    // The popup must also sit at z-order 5, above the key bubble at 3.
    for (eng::Node* child : board->getChildren())
        popup |= dynamic_cast<PopupLayer*>(child) != nullptr && child->getLocalZOrder() == 5;
    EXPECT_TRUE(popup);
}

// Adds a count of the popups on the board to the fixture.
class BackKey : public Board {
protected:
    int popups() const {
        int n = 0;
        for (eng::Node* child : board->getChildren()) n += dynamic_cast<PopupLayer*>(child) != nullptr;
        return n;
    }
};

TEST_F(BackKey, DuringPlayItOpensThePausePopupUnlessAnOverlayIsOpen) {
    start("apple");
    dGamehandler* game = dGamehandler::SharedInstance();
    // Each flag is tried alone, as either one must be enough to block the key. It is cleared again
    // before the next try, so the last press runs with both off.
    for (bool* flag : {&game->popupOpen, &game->noticeOpen}) {
        *flag = true;
        key(eng::KeyCode::Back);
        EXPECT_EQ(popups(), 0);
        *flag = false;
    }
    key(eng::KeyCode::Back);
    frames(1);
    EXPECT_EQ(popups(), 1);
    // During play the key only opens the popup and must not leave the scene.
    EXPECT_FALSE(eng::Director::instance().isSceneChangePending());
}

TEST_F(BackKey, LetterKeysMakeNoGuessBehindAnOpenPopup) {
    start("apple");
    key(eng::KeyCode::Back);
    // The checks below mean something only if the popup really is open, so the test stops here
    // otherwise.
    ASSERT_EQ(popups(), 1);
    ASSERT_TRUE(dGamehandler::SharedInstance()->popupOpen);
    // P is in the word and Z is not, so a guess slipping through would show up either in openCount
    // or in the hearts.
    key(eng::KeyCode::P);
    key(eng::KeyCode::Z);
    EXPECT_EQ(board->openCount, 0);
    EXPECT_EQ(board->lifeCount, 9);
}

TEST_F(BackKey, OnTheResultItLeavesForTheMainMenuUnlessAnOverlayIsOpen) {
    start("apple");
    // Goes straight to the result without playing the round out.
    board->result();
    dGamehandler::SharedInstance()->noticeOpen = true;
    key(eng::KeyCode::Back);
    // The blocked press must send nothing, and so the later check can expect exactly one message.
    EXPECT_TRUE(hostMessages(HOST_AD_BREAK).empty());
    EXPECT_FALSE(eng::Director::instance().isSceneChangePending());
    dGamehandler::SharedInstance()->noticeOpen = false;
    key(eng::KeyCode::Back);
    EXPECT_EQ(hostMessages(HOST_AD_BREAK), (std::vector<std::vector<int>>{{127, 0, 0}}));
    EXPECT_TRUE(eng::Director::instance().isSceneChangePending());
    // With the keyboard off, another back press can't ask for a second scene change.
    EXPECT_FALSE(board->isKeyboardEnabled());
}

TEST_F(Board, TheResultShowsTheWholeWordAndTakesTheKeysAway) {
    start("apple");
    tap(keyPos('p'));
    board->result();
    // Just the p was guessed, so the other slots must have been filled by the result itself.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(slotShows(i).empty(), false) << i;
    EXPECT_EQ(slotShows(0), "WordA.webp");
    EXPECT_EQ(slotShows(4), "WordE.webp");
    EXPECT_EQ(board->getBtn('a' - 'a'), nullptr);
    EXPECT_EQ(board->getBtn(board::tag::kPause), nullptr);
    ASSERT_NE(board->getBtn(board::tag::kMenu), nullptr);
    ASSERT_NE(board->getBtn(board::tag::kShare), nullptr);
    EXPECT_EQ(board->getBtn(board::tag::kMenu)->getPosition(), eng::Vec2(105, 51));
    // The result lies above the key bubble at 3 and below a popup at 5.
    EXPECT_EQ(board->resultNode->getLocalZOrder(), 4);
    EXPECT_EQ(dDataManager::SharedInstance()->reviewcount, 1);
    // Letter keys carry the tags 0 to 25. Looking at the children and not at getBtn also finds a
    // key that is no longer live but was left on the screen.
    int keysOnScreen = 0;
    for (eng::Node* child : board->getChildren())
        keysOnScreen += child->getTag() >= 0 && child->getTag() <= 25;
    EXPECT_EQ(keysOnScreen, 0);

    tap({426.5f, 250});
    EXPECT_EQ(hostMessages(HOST_SHARE), (std::vector<std::vector<int>>{{101, 0, 0}}));
    key(eng::KeyCode::E);
    EXPECT_EQ(board->lifeCount, 9);
}

TEST_F(Board, CloudsDriftLeftByLayerAtMostTwoPointsAFrameAndWrapAround) {
    start("apple");
    eng::Vec2 before[board::kCloudCount];
    for (int i = 0; i < board::kCloudCount; ++i) before[i] = board->cloudSpr[i]->getPosition();
    // Half a second is far longer than a normal frame, so this step shows the limit on the
    // movement.
    frames(1, 0.5f);
    // One value for each cloud: two pairs share a layer, and the last is the slowest.
    const float moved[] = {2, 2, 1.75f, 1.75f, 1.4f};
    for (int i = 0; i < board::kCloudCount; ++i)
        EXPECT_NEAR(before[i].x - board->cloudSpr[i]->getPositionX(), moved[i], 1e-3) << i;

    eng::Sprite* cloud = board->cloudSpr[0];
    float half = cloud->getContentSize().width / 2;
    // The cloud's right edge is now 1 point inside the left border, so the next step takes it out
    // of view.
    cloud->setPositionX(-half + 1);
    frames(1, 0.05f);
    // It comes back just beyond the right border of the 480 wide board, so it slides in and does
    // not pop up.
    EXPECT_EQ(cloud->getPositionX(), 480 + half);

    // Once the result is up the clouds stand still, even over several frames.
    board->result();
    float x = cloud->getPositionX();
    frames(3);
    EXPECT_EQ(cloud->getPositionX(), x);
}

}  // namespace
