// BaseSceneTest.cpp: classic rounds played to their result through taps and keys: stars, totals,
// score reports, tuning, the review request, the snapshot, the next word and the way back.
#include <algorithm>
#include <string>
#include <vector>

#include "PlayTestEnv.h"
#include "data/dDataManager.h"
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

// Plays whole rounds: a word is fixed, the scene is run, and letters are tapped where the key
// table puts them. Outcomes are read from the scene's nodes, the saved data, the game handler and
// the messages sent to the host. The fixture's scene pointer stays on the round it was set to, so
// a test that goes on fetches the next one with running(). The wall clock and the frames advance
// separately, and a timed effect may need both.
eng::Vec2 keyPos(char letter) {
    int tag = letter - 'a';
    for (const board::KeyRow& row : board::kKeyRows)
        if (tag >= row.firstLetter && tag < row.firstLetter + row.count)
            return {row.firstX + board::kKeyStep * static_cast<float>(tag - row.firstLetter), row.y};
    return {};
}

// The child of `parent` drawn from the named frame at `at`, or null.
eng::Sprite* findFrame(eng::Node* parent, const std::string& frame, eng::Vec2 at) {
    // Compared by pointer, which relies on the cache handing out the same object for the same
    // name. The position has to match as well, because one frame can appear twice, like the two
    // star digits of the result.
    eng::SpriteFrame* wanted = eng::SpriteFrameCache::instance().getSpriteFrameByName(frame);
    for (eng::Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->getSpriteFrame() == wanted && sprite->getPosition() == at) return sprite;
    }
    return nullptr;
}

bool showsFrame(eng::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    return sprite &&
           sprite->getSpriteFrame() == eng::SpriteFrameCache::instance().getSpriteFrameByName(frame);
}

// The digits a digit row shows, most significant first.
std::string digitsOf(eng::Node* row) {
    std::string digits;
    // Follows the order of the children, so the row must add its highest digit first. Children
    // that show no digit frame are skipped.
    for (eng::Node* digit : row->getChildren())
        for (char d = '0'; d <= '9'; ++d)
            if (showsFrame(digit, std::string("Num") + d + ".webp")) digits += d;
    return digits;
}

template <typename T>
int childrenOfType(eng::Node* parent) {
    int n = 0;
    // Each comparison adds 1 or 0, so derived types are counted too.
    for (eng::Node* child : parent->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
    return n;
}

class Classic : public PlayTestEnv {
protected:
    BaseScene* start(const std::string& word, int category = CATEGORY_FOOD, int difficulty = 10) {
        // The word and the game are set up before the scene is created, since the round begins
        // with it.
        useWord(word);
        classicGame(category, difficulty);
        scene = run<BaseScene>(BaseScene::scene());
        return scene;
    }
    void guess(const std::string& letters) {
        for (char c : letters) tap(keyPos(c));
    }
    // Lets a fade to the next scene run to its end.
    void finishFade() { frames(40); }
    // Frames run one at a time until `done` holds; the count, or `limit` + 1 when it never does.
    template <typename Done>
    int framesUntil(Done done, int limit = 120) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (done()) return n;
        }
        // One more than the limit, so a condition that is not met fails the caller's range check
        // and does not loop on.
        return limit + 1;
    }
    // The digit row of the result panel at `at`.
    eng::Node* digitRowAt(eng::Vec2 at) const {
        // A digit row is a plain node, so sprites are passed over; one of them at the same spot
        // would otherwise be taken for the row.
        for (eng::Node* child : scene->resultNode->getChildren())
            if (child->getPosition() == at && dynamic_cast<eng::Sprite*>(child) == nullptr) return child;
        return nullptr;
    }
    BaseScene* scene = nullptr;
};

TEST_F(Classic, TheDecorationsAreAPulsingHeartWithNineAndTheHintButton) {
    start("apple");
    ASSERT_NE(scene, nullptr);
    // Nine hearts belong to figure Drelvan0. A wrong guess moves both at once, to Num8 and
    // Drelvan1.
    EXPECT_TRUE(showsFrame(scene->getChildByTag(board::tag::kHeartsDigit), "Num9.webp"));
    EXPECT_EQ(scene->getChildByTag(board::tag::kHeartsDigit)->getPosition(), eng::Vec2(240, 397));
    eng::Sprite* heart = findFrame(scene, "Hart.webp", {240, 397});
    ASSERT_NE(heart, nullptr);
    // The pulse is the heart's single action.
    EXPECT_EQ(heart->getNumberOfRunningActions(), 1u);
    eng::Sprite* hint = scene->getBtn(board::tag::kHint);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getPosition(), eng::Vec2(404, 396));
    EXPECT_TRUE(showsFrame(hint, "IngameItem.webp"));
    EXPECT_TRUE(showsFrame(hint->getChildByTag(board::tag::kHintCount), "Num5.webp"));
    EXPECT_TRUE(showsFrame(scene->figureSpr, "Drelvan0.webp"));
}

TEST_F(Classic, AWrongGuessUpdatesTheHeartsDigitAndLeavesAFadingGhostHeart) {
    start("apple");
    guess("z");
    EXPECT_TRUE(showsFrame(scene->getChildByTag(board::tag::kHeartsDigit), "Num8.webp"));
    EXPECT_TRUE(showsFrame(scene->figureSpr, "Drelvan1.webp"));
    eng::Node* ghost = scene->getChildByTag(board::tag::kGhostHeart);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getPosition(), eng::Vec2(240, 397));
    // Read before any further frame is played, while the fade has barely begun.
    EXPECT_EQ(ghost->getOpacity(), 88);
    // Longer than the ghost's 0.4 seconds, which are 24 frames; it then removes itself.
    frames(30);
    EXPECT_EQ(scene->getChildByTag(board::tag::kGhostHeart), nullptr);
}

TEST_F(Classic, SolvingAFoodWordWithSixHeartsLeftEarnsSixStarsAndReportsBothTotals) {
    // Points in another category make the total differ from the food score: 40 + 6 = 46.
    dDataManager::SharedInstance()->saveOftenData(DATA_ANIMALSCORE, 40);
    start("apple");
    // Empties the list of sounds, so that only those of the guesses remain.
    takeSounds();
    // Three wrong letters leave six of nine hearts. Then a, p and l open four of the five places,
    // as p stands for two, and only e is missing.
    guess("xyzapl");
    EXPECT_EQ(scene->resultNode, nullptr);
    guess("e");
    ASSERT_NE(scene->resultNode, nullptr);
    eng::Node* panel = scene->resultNode;

    EXPECT_NE(findFrame(panel, "Clear.webp", {240, 555.5f}), nullptr);
    EXPECT_EQ(findFrame(panel, "Failed.webp", {245, 515.5f}), nullptr);
    // Hearts left on one side and stars earned on the other: for a food word the two are equal.
    EXPECT_NE(findFrame(panel, "Num6.webp", {209, 200}), nullptr);
    EXPECT_NE(findFrame(panel, "Num6.webp", {325, 200}), nullptr);
    EXPECT_NE(findFrame(panel, "Same.webp", {239, 198.5f}), nullptr);
    EXPECT_NE(findFrame(panel, "BoxFood.webp", {31, 132.5f}), nullptr);
    EXPECT_NE(findFrame(panel, "BoxTotal.webp", {276.5f, 133}), nullptr);
    ASSERT_NE(digitRowAt({142, 132}), nullptr);
    EXPECT_EQ(digitsOf(digitRowAt({142, 132})), "6");
    ASSERT_NE(digitRowAt({362.5f, 132}), nullptr);
    EXPECT_EQ(digitsOf(digitRowAt({362.5f, 132})), "46");
    EXPECT_EQ(digitRowAt({362.5f, 132})->getScale(), 0.6f);
    ASSERT_NE(scene->getBtn(board::tag::kNext), nullptr);
    EXPECT_EQ(scene->getBtn(board::tag::kNext)->getPosition(), eng::Vec2(374.5f, 51));

    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_EQ(data->foodscore, 6);
    // Read from the file as well, to show that the score was saved and not just held in memory.
    EXPECT_EQ(savedJson("iOftenData.json")["foodscore"].asInt(), 6);
    // Each message is the code, the board and the score: board 20 takes the food score and board
    // 26 the total.
    EXPECT_EQ(hostMessages(HOST_SUBMIT_SCORE), (Messages{{118, 20, 6}, {118, 26, 46}}));
    std::vector<std::string> snapshots = textMessages(HOST_SNAPSHOT_SAVE);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_NE(snapshots[0].find("\"foodscore\":6"), std::string::npos);
    EXPECT_EQ(dGamehandler::SharedInstance()->levels[0].results[0], CategoryLevel::SLOT_WIN);
    std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(sounds.back(), "sound_and/win.ogg");
    EXPECT_EQ(data->reviewcount, 1);
    // Covers the names asked for by the scene and by findFrame here, so a misspelt frame cannot
    // pass as a frame that is absent.
    EXPECT_EQ(eng::SpriteFrameCache::instance().failedLookups(), 0u);
}

TEST_F(Classic, LosingAddsNothingButStillReportsBothTotalsAndShowsFailed) {
    dDataManager::SharedInstance()->saveOftenData(DATA_FOODSCORE, 12);
    start("apple");
    // Eight letters that are not in the word leave one heart, so the result must not be there yet;
    // k takes the last one.
    guess("bcdfghij");
    EXPECT_EQ(scene->resultNode, nullptr);
    guess("k");
    ASSERT_NE(scene->resultNode, nullptr);
    eng::Node* panel = scene->resultNode;
    EXPECT_NE(findFrame(panel, "Failed.webp", {245, 515.5f}), nullptr);
    EXPECT_NE(findFrame(panel, "Num0.webp", {209, 200}), nullptr);
    EXPECT_NE(findFrame(panel, "Num0.webp", {325, 200}), nullptr);
    EXPECT_EQ(digitsOf(digitRowAt({142, 132})), "12");
    EXPECT_EQ(dDataManager::SharedInstance()->foodscore, 12);
    // Nothing was added, but both scores are sent all the same. They are equal because food is the
    // only category with points.
    EXPECT_EQ(hostMessages(HOST_SUBMIT_SCORE), (Messages{{118, 20, 12}, {118, 26, 12}}));
    EXPECT_EQ(dGamehandler::SharedInstance()->levels[0].results[0], CategoryLevel::SLOT_LOSS);
    EXPECT_EQ(textMessages(HOST_SNAPSHOT_SAVE).size(), 1u);
    // Each of the five places holds a letter although none was guessed: a lost round reveals the
    // word.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(scene->wordNode->getChildByTag(i)->getChildrenCount(), 1u);
    EXPECT_EQ(eng::SpriteFrameCache::instance().failedLookups(), 0u);
}

TEST_F(Classic, TheHeadlineDropsFromLargeAndPulses) {
    start("ab");
    guess("ab");
    eng::Sprite* headline = findFrame(scene->resultNode, "Clear.webp", {240, 555.5f});
    ASSERT_NE(headline, nullptr);
    EXPECT_FLOAT_EQ(headline->getScale(), 1.8f);
    // By now the drop is over and the pulse has started, hence a scale slightly above 1 and a
    // tolerance for the exact frame.
    frames(20);
    EXPECT_NEAR(headline->getScale(), 1.045f, 0.01f);
}

TEST_F(Classic, EachCategoryScoresIntoItsOwnItemAndBoard) {
    struct Case {
        int category;
        const char* box;
        int board;
        // A pointer to the member lets one loop check a different score field for each category.
        int dDataManager::*score;
    };
    const Case cases[] = {
        {CATEGORY_FOOD, "BoxFood.webp", 20, &dDataManager::foodscore},
        {CATEGORY_ANIMAL, "BoxAnimal.webp", 21, &dDataManager::animalscore},
        {CATEGORY_COUNTRY, "BoxPlace.webp", 22, &dDataManager::nationscore},
        {CATEGORY_JOB, "BoxJob.webp", 23, &dDataManager::jobscore},
        {CATEGORY_SPORTS, "BoxSport.webp", 24, &dDataManager::sportscore},
        {CATEGORY_FASHION, "BoxFashion.webp", 25, &dDataManager::fashionscore},
    };
    int grand = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Keeps the messages of earlier categories out of the exact comparison below.
        host.clear();
        start("ab", c.category);
        guess("zab");
        ASSERT_NE(scene->resultNode, nullptr);
        // One wrong letter leaves eight hearts and so eight stars. The total grows by 8 with each
        // category, from 8 up to 48, while each category's own score stays at 8.
        grand += 8;
        EXPECT_EQ(dDataManager::SharedInstance()->*c.score, 8);
        EXPECT_NE(findFrame(scene->resultNode, c.box, {31, 132.5f}), nullptr);
        EXPECT_EQ(hostMessages(HOST_SUBMIT_SCORE), (Messages{{118, c.board, 8}, {118, 26, grand}}));
        // Ends this round's scene before the next start runs another one.
        eng::Director::instance().purge();
    }
}

TEST_F(Classic, TheRandomCategoryScoresTheCategoryOfTheWordActuallyPlayed) {
    useWord("ab");
    classicGame(CATEGORY_EVERY, 10);
    dGamehandler* game = dGamehandler::SharedInstance();
    game->everyCategory = true;
    const char* boxes[] = {"BoxFood.webp", "BoxAnimal.webp", "BoxPlace.webp",
                           "BoxJob.webp",  "BoxSport.webp",  "BoxFashion.webp"};
    // Both tables follow the order of the category constants, so category - CATEGORY_FOOD indexes
    // either of them.
    const int dDataManager::*scores[] = {&dDataManager::foodscore,   &dDataManager::animalscore,
                                         &dDataManager::nationscore, &dDataManager::jobscore,
                                         &dDataManager::sportscore,  &dDataManager::fashionscore};
    scene = run<BaseScene>(BaseScene::scene());
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(scene, nullptr);
        // Read once the scene exists and before the guesses, because this is the category the
        // round is actually played in and it may differ from round to round.
        int category = game->category;
        ASSERT_GE(category, CATEGORY_FOOD);
        ASSERT_LE(category, CATEGORY_FASHION);
        std::vector<Json::Value> words = traced("word");
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.back()["category"].asInt(), category);
        // A category can come up more than once in four rounds, so the gain of nine is measured
        // from its score just before the guess.
        int before = dDataManager::SharedInstance()->*scores[category - CATEGORY_FOOD];
        guess("ab");
        EXPECT_EQ(dDataManager::SharedInstance()->*scores[category - CATEGORY_FOOD], before + 9);
        EXPECT_NE(findFrame(scene->resultNode, boxes[category - CATEGORY_FOOD], {31, 132.5f}), nullptr);
        eng::WallClock::advance(7);
        game->overlapWords.clear();
        key(eng::KeyCode::Space);
        finishFade();
        // Null if Space did not lead to another round, which the assertion at the top of the loop
        // then reports.
        scene = running<BaseScene>();
    }
}

TEST_F(Classic, TheSpaceKeyStartsTheNextWordAndBreaksForAnAdAfterFiveWords) {
    start("ab");
    guess("ab");
    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_EQ(data->admobcount, 1);
    takeSounds();
    key(eng::KeyCode::Space);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/button.ogg"});
    // Keys are switched off as soon as the change begins, so a second press cannot start another
    // one during the fade.
    EXPECT_FALSE(scene->isKeyboardEnabled());
    EXPECT_TRUE(hostMessages(HOST_AD_BREAK).empty());
    finishFade();
    BaseScene* next = running<BaseScene>();
    ASSERT_NE(next, nullptr);
    // The next word is played in a new scene, which has no result yet and its full nine hearts.
    EXPECT_NE(next, scene);
    EXPECT_EQ(next->resultNode, nullptr);
    EXPECT_EQ(next->lifeCount, 9);

    // saveOftenData adds to the stored value, so passing 5 minus the count brings it to exactly 5.
    data->saveOftenData(DATA_ADMOBCOUNT, 5 - data->admobcount);
    // Taps go to the running scene, so this plays the new round although the fixture still points
    // to the old one.
    guess("ab");
    key(eng::KeyCode::Space);
    EXPECT_EQ(hostMessages(HOST_AD_BREAK), (Messages{{127, 0, 0}}));
    // The break starts the count again from zero.
    EXPECT_EQ(data->admobcount, 0);
}

TEST_F(Classic, TheNextButtonStartsTheNextWordToo) {
    start("ab");
    guess("ab");
    tap({374.5f, 51});
    EXPECT_TRUE(eng::Director::instance().isSceneChangePending());
    finishFade();
    EXPECT_NE(running<BaseScene>(), nullptr);
    EXPECT_NE(running<BaseScene>(), scene);
}

TEST_F(Classic, SpaceAndBackDoNothingOnTheResultWhileAnOverlayIsOpen) {
    start("ab");
    guess("ab");
    dGamehandler* game = dGamehandler::SharedInstance();
    // Pointers to the two flags let one body check each of them with the other one down.
    for (bool* flag : {&game->popupOpen, &game->noticeOpen}) {
        *flag = true;
        key(eng::KeyCode::Space);
        key(eng::KeyCode::Back);
        EXPECT_FALSE(eng::Director::instance().isSceneChangePending());
        EXPECT_TRUE(hostMessages(HOST_AD_BREAK).empty());
        *flag = false;
    }
    // The same key works once both flags are down, so it was the overlay that held it back above.
    key(eng::KeyCode::Space);
    EXPECT_TRUE(eng::Director::instance().isSceneChangePending());
}

TEST_F(Classic, SpaceDuringPlayIsNoGuess) {
    start("ab");
    // Space leads on from a result only. During play it neither changes the scene nor costs a
    // heart.
    key(eng::KeyCode::Space);
    EXPECT_FALSE(eng::Director::instance().isSceneChangePending());
    EXPECT_EQ(scene->lifeCount, 9);
    // Letter keys guess just as taps on the board do, so two of them finish the word.
    key(eng::KeyCode::A);
    key(eng::KeyCode::B);
    EXPECT_NE(scene->resultNode, nullptr);
}

TEST_F(Classic, BackOnTheResultAndTheMenuButtonLeadToTheMainMenuWithAnAdBreak) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "menu button");
        host.clear();
        start("ab");
        guess("ab");
        if (byKey)
            key(eng::KeyCode::Back);
        else
            tap({105, 51});
        // Leaving for the menu asks for the break after a single word, whereas Space waits until
        // enough words have been played.
        EXPECT_EQ(hostMessages(HOST_AD_BREAK), (Messages{{127, 0, 0}}));
        EXPECT_FALSE(scene->isKeyboardEnabled());
        finishFade();
        EXPECT_NE(running<MainScene>(), nullptr);
        // Ends the main menu, so that the second way starts from a new round.
        eng::Director::instance().purge();
    }
}

TEST_F(Classic, TheReviewRequestComesAtTheEndOfTheFourteenthRoundOnlyIfItIsWon) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveOftenData(DATA_REVIEWCOUNT, 13);
    start("ab");
    guess("cdefghijk");  // lost: the 14th finished round
    // The lost round is counted but does not ask, and the counter keeps its value for the next
    // win.
    EXPECT_EQ(data->reviewcount, 14);
    EXPECT_EQ(childrenOfType<NoticeLayer>(scene), 0);
    eng::Director::instance().purge();

    start("ab");
    guess("ab");  // won: the 15th round, the counter at 15
    ASSERT_EQ(childrenOfType<NoticeLayer>(scene), 1);
    for (eng::Node* child : scene->getChildren())
        if (dynamic_cast<NoticeLayer*>(child)) {
            // Above the board, at the same height as the popups.
            EXPECT_EQ(child->getLocalZOrder(), 5);
            EXPECT_EQ(static_cast<NoticeLayer*>(child)->noticeType, 3);
        }
    // Asking resets the counter and sets writereview, which is also saved, so the request stays
    // answered after a restart.
    EXPECT_EQ(data->reviewcount, 0);
    EXPECT_TRUE(data->writereview);
    EXPECT_TRUE(savedJson("bBaseData.json")["writereview"].asBool());
    frames(1);
    EXPECT_TRUE(dGamehandler::SharedInstance()->noticeOpen);
    // The notice counts as an open overlay, so Space must not lead to the next word beneath it.
    key(eng::KeyCode::Space);
    EXPECT_FALSE(eng::Director::instance().isSceneChangePending());
    eng::Director::instance().purge();
    // The scene was ended without closing the notice through its buttons. A flag left up would
    // block the keys of the rounds that follow.
    dGamehandler::SharedInstance()->noticeOpen = false;

    // Once shown, rounds are no longer counted and the request never returns.
    data->saveOftenData(DATA_REVIEWCOUNT, 20);
    start("ab");
    guess("ab");
    EXPECT_EQ(data->reviewcount, 20);
    EXPECT_EQ(childrenOfType<NoticeLayer>(scene), 0);
}

TEST_F(Classic, ThePauseButtonOpensThePausePopupOverTheBoard) {
    start("apple");
    tap({446, 689});
    // The popup is a child of the scene at once; one frame is played before its open flag is read.
    EXPECT_EQ(childrenOfType<PopupLayer>(scene), 1);
    frames(1);
    EXPECT_TRUE(dGamehandler::SharedInstance()->popupOpen);
    // The popup is modal: the keys below no longer react.
    tap(keyPos('z'));
    EXPECT_EQ(scene->lifeCount, 9);
}

TEST_F(Classic, TwoWinsAmongTheLatestResultsRaiseTheLevel) {
    // Starts at level 3, so that two wins in a row have room to raise it to 4.
    start("ab", CATEGORY_FOOD, 3);
    guess("ab");
    key(eng::KeyCode::Space);
    finishFade();
    scene = running<BaseScene>();
    ASSERT_NE(scene, nullptr);
    // The second word is read from the game, since this test does not fix which one follows.
    guess(dGamehandler::SharedInstance()->question);
    EXPECT_EQ(dGamehandler::SharedInstance()->levels[0].level, 4);
    // The results are emptied along with the raise, so the wins that earned it are not counted
    // again at the new level.
    EXPECT_EQ(dGamehandler::SharedInstance()->levels[0].results[0], CategoryLevel::SLOT_EMPTY);
}

// Adds the hint stock and the button's clock to the classic round. With hints left the button
// shows their number; with none it counts five minutes down from hintzerotime.
class Hints : public Classic {
protected:
    void setStock(int stock) {
        dDataManager* data = dDataManager::SharedInstance();
        // saveOftenData adds, so the difference gives the wanted stock from any starting value:
        // from 5 to 1 it adds -4.
        data->saveOftenData(DATA_HINTCOUNT, stock - data->hintcount);
    }
    std::string clock() const {
        eng::Node* button = scene->getChildByTag(board::tag::kHint);
        std::string shown;
        for (int tag : {board::tag::kClockMinute, board::tag::kClockTens, board::tag::kClockOnes}) {
            eng::Node* digit = button->getChildByTag(tag);
            // A missing digit means that the button shows its count, which is reported as an empty
            // string.
            if (!digit) return "";
            for (char d = '0'; d <= '9'; ++d)
                if (showsFrame(digit, std::string("Num") + d + ".webp")) shown += d;
        }
        // Digits "459" become "4:59".
        return shown.insert(1, ":");
    }
    static long long now() { return eng::WallClock::nowSeconds(); }
};

TEST_F(Hints, TheLastHintRevealsALetterEverywhereAndTurnsTheButtonIntoAClock) {
    setStock(1);
    start("banana");
    takeSounds();
    tap({404, 396});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound_and/hint.ogg"});
    dDataManager* data = dDataManager::SharedInstance();
    EXPECT_EQ(data->hintcount, 0);
    // The moment the stock ran out is noted, and the five minutes are counted from it.
    EXPECT_EQ(static_cast<long long>(data->hintzerotime), now());
    int shown = 0;
    char letter = 0;
    // The hint may pick any of the three letters, so the test finds out which one was opened
    // before it checks the count.
    for (int i = 0; i < 6; ++i)
        if (scene->openState[static_cast<std::size_t>(i)]) {
            shown++;
            letter = dGamehandler::SharedInstance()->question[static_cast<std::size_t>(i)];
        }
    ASSERT_NE(letter, 0);
    // In "banana" the letter b stands first and occurs once, a occurs three times, and the
    // remaining n twice.
    EXPECT_EQ(shown, std::string("banana").find(letter) == 0 ? 1 : (letter == 'a' ? 3 : 2));
    EXPECT_EQ(scene->openCount, shown);
    // The key of the revealed letter is gone, as after a right guess.
    EXPECT_EQ(scene->getBtn(letter - 'a'), nullptr);
    EXPECT_EQ(scene->leftLetters, 3);
    EXPECT_TRUE(showsFrame(scene->getBtn(board::tag::kHint), "ItemTime.webp"));
    EXPECT_TRUE(scene->hintClockOn);
    EXPECT_EQ(clock(), "5:00");
    EXPECT_EQ(textMessages(HOST_SNAPSHOT_SAVE).size(), 1u);

    // The clock shows wall time but is redrawn by a tick, so both must move: 1000 ms, and 61
    // frames for a little more than a second.
    eng::WallClock::advance(1000);
    frames(61);
    EXPECT_EQ(clock(), "4:59");
}

TEST_F(Hints, AnEmptyStockShowsTheTimeLeftOnEntryOrGivesOneBackWhenItHasRunOut) {
    struct Case {
        int secondsAgo;
        std::string clockShown;
        int stockAfter;
    };
    // The clock shows 300 minus the seconds passed: 115 leaves 185, or 3:05, and 241 leaves 59, or
    // 0:59. At exactly 300 the wait is over. After 900 there is still just one hint, not one for
    // each five minutes.
    const Case cases[] = {{120, "3:00", 0}, {115, "3:05", 0}, {241, "0:59", 0}, {300, "", 1}, {900, "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        // Set again for each case, because a wait that has run out leaves a stock of one.
        setStock(0);
        dDataManager::SharedInstance()->saveUIntData(DATA_HINTZEROTIME,
                                                     static_cast<unsigned>(now() - c.secondsAgo));
        start("apple");
        EXPECT_EQ(dDataManager::SharedInstance()->hintcount, c.stockAfter);
        EXPECT_EQ(clock(), c.clockShown);
        EXPECT_EQ(showsFrame(scene->getBtn(board::tag::kHint), "IngameItem.webp"), c.stockAfter == 1);
        eng::Director::instance().purge();
    }
}

TEST_F(Hints, HintsArrivingWhileTheClockRunsTurnItBackIntoACount) {
    setStock(0);
    dDataManager::SharedInstance()->saveUIntData(DATA_HINTZEROTIME, static_cast<unsigned>(now()));
    start("apple");
    EXPECT_TRUE(scene->hintClockOn);
    // Only the stored count changes and the scene is not told, so it has to notice the new hints
    // at its next tick.
    dDataManager::SharedInstance()->saveOftenData(DATA_HINTCOUNT, 2);
    eng::WallClock::advance(1000);
    frames(61);
    EXPECT_FALSE(scene->hintClockOn);
    EXPECT_TRUE(
        showsFrame(scene->getBtn(board::tag::kHint)->getChildByTag(board::tag::kHintCount), "Num2.webp"));
}

TEST_F(Hints, AnEmptyStockOpensTheFirstFreeHintsOnceThenHowToGetHints) {
    setStock(0);
    dDataManager::SharedInstance()->saveUIntData(DATA_HINTZEROTIME, static_cast<unsigned>(now()));
    start("apple");
    // The first tap opens popup type 4 and later ones type 5, so the order of the two values
    // matters.
    for (int expected : {4, 5}) {
        tap({404, 396});
        PopupLayer* popup = nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<PopupLayer*>(child)) popup = p;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->popupType, expected);
        EXPECT_EQ(popup->getLocalZOrder(), 5);
        // Taken away by hand, together with its flag, because the open popup would keep the second
        // tap from the button.
        popup->removeFromParent();
        dGamehandler::SharedInstance()->popupOpen = false;
    }
    EXPECT_TRUE(dDataManager::SharedInstance()->face);
    // With nothing in stock, a tap opens a popup and reveals no letter.
    EXPECT_EQ(scene->openCount, 0);
}

TEST_F(Hints, AHintThatCompletesTheWordWinsWithoutTuningTheLevel) {
    start("apple");
    // Leaves l as the only closed letter, so the hint has no choice and must finish the word.
    guess("ape");
    tap({404, 396});
    ASSERT_NE(scene->resultNode, nullptr);
    EXPECT_NE(findFrame(scene->resultNode, "Clear.webp", {240, 555.5f}), nullptr);
    // The hint costs no heart, so all nine count as stars.
    EXPECT_EQ(dDataManager::SharedInstance()->foodscore, 9);
    // The result slot stays empty, unlike after a win by guessing, so a word finished by a hint
    // cannot raise the level.
    EXPECT_EQ(dGamehandler::SharedInstance()->levels[0].results[0], CategoryLevel::SLOT_EMPTY);
    EXPECT_EQ(dDataManager::SharedInstance()->hintcount, 4);
}

TEST_F(Classic, TheLetterUnfoldTheGhostHeartAndTheHeartPulseKeepTheirLengths) {
    start("apple");
    eng::Sprite* heart = findFrame(scene, "Hart.webp", {240, 397});
    ASSERT_NE(heart, nullptr);
    // The pulse: up to 1.05 in 0.25 s (15 frames), back in as long.
    int up = framesUntil([&] { return heart->getScaleX() >= board::kHeartPulseScale - 1e-4f; });
    // Counted from the frame at which the peak was reached, so the two halves are measured
    // separately. The small margin allows for rounding in the scale.
    int down = framesUntil([&] { return heart->getScaleX() <= 1 + 1e-4f; });
    // One frame of leeway, since an action can reach its end just before or just after a frame.
    EXPECT_NEAR(up, 15, 1);
    EXPECT_NEAR(down, 15, 1);

    tap(keyPos('a'));  // a right letter unfolds in 0.3 s (18 frames)
    // The first place of "apple" is the a just guessed, and its first child is the letter, which
    // starts flat and grows in height.
    auto* letter = static_cast<eng::Sprite*>(scene->wordNode->getChildByTag(0)->getChildren().at(0));
    EXPECT_EQ(letter->getScaleY(), 0);
    EXPECT_NEAR(framesUntil([&] { return letter->getScaleY() >= 1; }), 18, 1);

    tap(keyPos('z'));  // a wrong one leaves a ghost heart for 0.4 s (24 frames)
    ASSERT_NE(scene->getChildByTag(board::tag::kGhostHeart), nullptr);
    EXPECT_NEAR(framesUntil([&] { return !scene->getChildByTag(board::tag::kGhostHeart); }), 24, 1);
}

TEST_F(Classic, TheReviewRequestComesOnTheWinThatBringsTheCounterToFourteen) {
    struct Case {
        int countBefore;
        bool asked;
    };
    // The case that asks comes last: it sets writereview, after which rounds are no longer counted
    // and the other case could not be checked.
    for (const Case& c : {Case{12, false}, Case{13, true}}) {
        SCOPED_TRACE(c.countBefore);
        dDataManager* data = dDataManager::SharedInstance();
        // The difference sets the counter to the wanted value, whatever the case before has left
        // in it.
        data->saveOftenData(DATA_REVIEWCOUNT, c.countBefore - data->reviewcount);
        start("ab");
        guess("ab");
        EXPECT_EQ(childrenOfType<NoticeLayer>(scene), c.asked ? 1 : 0);
        // 12 becomes 13 and stays, while 13 becomes 14, asks and goes back to 0.
        EXPECT_EQ(data->reviewcount, c.asked ? 0 : c.countBefore + 1);
        eng::Director::instance().purge();
        dGamehandler::SharedInstance()->noticeOpen = false;
    }
}

TEST_F(Classic, TheLevelIsTunedWithTheStarsOfTheRoundAlreadyAdded) {
    // A win with nine hearts at easing 2: the cap comes from the total with those nine stars in it.
    struct Case {
        int scoreBefore;
        int easingAfter;
    };
    // With the nine stars added the totals are 49, 50, 149 and 150. The easing stays at 2 up to
    // 49, falls to 1 from 50 and to 0 from 150. Judged by the score before the round, 41 and 141
    // would not have crossed these marks.
    for (const Case& c : {Case{40, 2}, Case{41, 1}, Case{140, 1}, Case{141, 0}}) {
        SCOPED_TRACE(c.scoreBefore);
        dDataManager* data = dDataManager::SharedInstance();
        data->saveOftenData(DATA_FOODSCORE, c.scoreBefore - data->foodscore);
        useWord("ab");
        classicGame(CATEGORY_FOOD, 10);
        CategoryLevel& food = dGamehandler::SharedInstance()->levels[0];
        // Set between classicGame and the scene, a gap that start() does not offer, so the steps
        // are spelled out here.
        food.easing = 2;
        scene = run<BaseScene>(BaseScene::scene());
        guess("ab");
        EXPECT_EQ(data->foodscore, c.scoreBefore + 9);
        EXPECT_EQ(food.easing, c.easingAfter);
        eng::Director::instance().purge();
    }
}

TEST_F(Hints, TheClockTicksOnceASecond) {
    setStock(0);
    dDataManager::SharedInstance()->saveUIntData(DATA_HINTZEROTIME, static_cast<unsigned>(now()));
    start("apple");
    ASSERT_EQ(clock(), "5:00");
    eng::WallClock::advance(1000);
    frames(50);  // the wall clock has moved on, but the tick has not come yet
    EXPECT_EQ(clock(), "5:00");
    // 50 + 15 frames pass the mark of 60, at which the first tick comes.
    frames(15);
    EXPECT_EQ(clock(), "4:59");
    eng::WallClock::advance(1000);
    // 125 frames in all, just past the second tick at 120.
    frames(60);
    EXPECT_EQ(clock(), "4:58");
}

TEST_F(Hints, ATapWhileTheClockStillShowsIsIgnoredThoughHintsHaveArrived) {
    setStock(0);
    dDataManager* data = dDataManager::SharedInstance();
    data->saveUIntData(DATA_HINTZEROTIME, static_cast<unsigned>(now()));
    start("apple");
    ASSERT_TRUE(scene->hintClockOn);
    data->saveOftenData(DATA_HINTCOUNT, 2);
    // With an empty stock the same tap opens a popup. Here hints are there but the clock still
    // shows, so the tap must neither open a popup nor spend a hint.
    tap({404, 396});
    EXPECT_EQ(scene->openCount, 0);
    EXPECT_EQ(data->hintcount, 2);
    EXPECT_EQ(childrenOfType<PopupLayer>(scene), 0);
    frames(61);  // the next tick shows the count, and the button works again
    ASSERT_FALSE(scene->hintClockOn);
    tap({404, 396});
    EXPECT_GT(scene->openCount, 0);
    // Exactly one of the two hints is spent, by the second tap alone.
    EXPECT_EQ(data->hintcount, 1);
}

}  // namespace
