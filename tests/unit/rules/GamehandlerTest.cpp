// GamehandlerTest.cpp: the game state, starting levels, difficulty adaptation, recent words and
// digit stacks.
#include <climits>

#include "../data/DataTestEnv.h"
#include "data/dDataManager.h"
#include "rules/dGamehandler.h"

namespace {

// Tests fetch the state through game() because it is shared and can be reset: a pointer taken
// before resetSharedInstance() must not be used after it.
class Gamehandler : public DataTestEnv {
protected:
    dGamehandler* game() { return dGamehandler::SharedInstance(); }
};

// Takes the stack by value, so it empties a copy. The output runs from the top down, which is the
// order in which a caller would pop the digits.
std::vector<int> popAll(std::stack<int> digits) {
    std::vector<int> out;
    for (; !digits.empty(); digits.pop()) out.push_back(digits.top());
    return out;
}

}  // namespace

TEST_F(Gamehandler, StartsWithTheInitialState) {
    dGamehandler* g = game();
    EXPECT_EQ(g->mode, MODE_NONE);
    EXPECT_EQ(g->category, CATEGORY_EVERY);
    EXPECT_TRUE(g->overlapWords.empty());
    EXPECT_TRUE(g->question.empty());
    EXPECT_FALSE(g->popupOpen || g->noticeOpen || g->fixedListUsed || g->everyCategory ||
                 g->revealFrequentFirst);
    EXPECT_EQ(g->revealTenths, 0);
    EXPECT_EQ(g->hearts, 9);
    EXPECT_EQ(g->survivalCount, 0);
    EXPECT_EQ(g->promoButton, 99);
    // Every category starts at level 1 with no easing and with all three result slots empty, when
    // there are no saved scores.
    for (const CategoryLevel& level : g->levels) {
        EXPECT_EQ(level.level, 1);
        EXPECT_EQ(level.easing, 0);
        EXPECT_EQ(level.results[0] + level.results[1] + level.results[2], 0);
    }
}

TEST_F(Gamehandler, StartingLevelsComeFromTheSavedScores) {
    // The file must be written before the first game() call, because the starting levels are
    // worked out from the scores when the shared state is created. The scores sit on both sides of
    // a step: 17 gives level 1 and 18 level 2, 89 gives 5 and 90 gives 6. A negative score stays
    // at level 1.
    writeSaved("iOftenData.json",
               "{\"foodscore\":17,\"animalscore\":18,\"nationscore\":89,\"jobscore\":90,\"sportscore\":146,"
               "\"fashionscore\":-4,\"hintcount\":5}");
    dGamehandler* g = game();
    EXPECT_EQ(g->levelOf(CATEGORY_FOOD)->level, 1);
    EXPECT_EQ(g->levelOf(CATEGORY_ANIMAL)->level, 2);
    EXPECT_EQ(g->levelOf(CATEGORY_COUNTRY)->level, 5);
    EXPECT_EQ(g->levelOf(CATEGORY_JOB)->level, 6);
    EXPECT_EQ(g->levelOf(CATEGORY_SPORTS)->level, 10);
    EXPECT_EQ(g->levelOf(CATEGORY_FASHION)->level, 1);
}

// Levels 2 to 6 begin at 18, 36, 54, 72 and 90, and levels 7 to 10 at 104, 118, 132 and 146. So
// 103 is still level 6, being 13 points past 90. Scores below zero stay at 1 and high ones at 10,
// out to both ends of int.
TEST_F(Gamehandler, StartingLevelStepsAre18PointsThen14) {
    const std::pair<int, int> cases[] = {
        {INT_MIN, 1}, {0, 1},   {17, 1},  {18, 2},   {35, 2},   {36, 3},       {53, 3},  {54, 4},
        {71, 4},      {72, 5},  {89, 5},  {90, 6},   {103, 6},  {104, 7},      {117, 7}, {118, 8},
        {131, 8},     {132, 9}, {145, 9}, {146, 10}, {999, 10}, {INT_MAX, 10},
    };
    for (auto [score, level] : cases) EXPECT_EQ(dGamehandler::startingLevel(score), level) << score;
}

// Two equal results decide: two wins raise the level, two losses add one to the easing, and the
// slots are then cleared even if a limit blocks the change. Three slots are enough, since among
// three wins or losses one kind must occur twice.
TEST_F(Gamehandler, ResultSequencesAdaptTheLevel) {
    struct Case {
        const char* what;
        int level, easing, score;
        std::vector<_gameResult> results;
        int expectedLevel, expectedEasing;
        // Slots fill in order, with 1 for a win, 2 for a loss and 0 for empty, so a win followed
        // by a loss leaves {1, 2, 0}.
        std::vector<int> expectedSlots;
    };
    // The scores used here, 10 and 40, both allow an easing of 2. The refusals at level 1 and at
    // level 2 with easing 1 therefore come from the level itself: level minus easing may not fall
    // below 1.
    const Case cases[] = {
        {"win, draw, loss, win raises the level",
         3,
         0,
         40,
         {RESULT_WIN, RESULT_DRAW, RESULT_LOSE, RESULT_WIN},
         4,
         0,
         {0, 0, 0}},
        {"loss, win, loss eases by one", 3, 0, 40, {RESULT_LOSE, RESULT_WIN, RESULT_LOSE}, 3, 1, {0, 0, 0}},
        {"two wins at level 10 stay at 10", 10, 0, 40, {RESULT_WIN, RESULT_WIN}, 10, 0, {0, 0, 0}},
        {"two losses at level 1 cannot ease", 1, 0, 10, {RESULT_LOSE, RESULT_LOSE}, 1, 0, {0, 0, 0}},
        {"level 2 with easing 1 cannot ease further", 2, 1, 10, {RESULT_LOSE, RESULT_LOSE}, 2, 1, {0, 0, 0}},
        {"one of each waits", 5, 0, 40, {RESULT_WIN, RESULT_LOSE}, 5, 0, {1, 2, 0}},
        {"draws are not recorded", 5, 0, 40, {RESULT_DRAW, RESULT_DRAW, RESULT_DRAW}, 5, 0, {0, 0, 0}},
        {"a level raise keeps the easing", 4, 1, 40, {RESULT_WIN, RESULT_WIN}, 5, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with fresh records. The score is set before game() creates the new
        // state, and the level and easing that state works out are then overwritten with the
        // case's own.
        dGamehandler::resetSharedInstance();
        dDataManager::SharedInstance()->jobscore = c.score;
        dGamehandler* g = game();
        g->category = CATEGORY_JOB;
        CategoryLevel* record = g->levelOf(CATEGORY_JOB);
        record->level = static_cast<int8_t>(c.level);
        record->easing = static_cast<int8_t>(c.easing);
        for (_gameResult result : c.results) g->tuneCategoryLevel(result);
        EXPECT_EQ(record->level, c.expectedLevel);
        EXPECT_EQ(record->easing, c.expectedEasing);
        for (int i = 0; i < CategoryLevel::kSlots; ++i)
            EXPECT_EQ(record->results[i], c.expectedSlots[i]) << i;
        EXPECT_EQ(g->levelOf(CATEGORY_FOOD)->level, 1) << "other categories untouched";
    }
}

TEST_F(Gamehandler, EasingIsCappedByTheCategoryScore) {
    struct Case {
        int score;
        int cap;
    };
    // The cap is 2 below 50 points, 1 from 50 to 149 and 0 from 150 on; each pair of scores tests
    // one edge.
    const Case cases[] = {{0, 2}, {49, 2}, {50, 1}, {149, 1}, {150, 0}, {5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        dGamehandler::resetSharedInstance();
        dDataManager::SharedInstance()->sportscore = c.score;
        dGamehandler* g = game();
        g->category = CATEGORY_SPORTS;
        CategoryLevel* record = g->levelOf(CATEGORY_SPORTS);
        // Level 10 leaves ample room below it, so only the score can limit the easing here.
        record->level = 10;
        record->easing = 2;
        // A draw fills no slot, yet the call still cuts an easing of 2 to the cap: to 1 at 50
        // points and to 0 at 150.
        g->tuneCategoryLevel(RESULT_DRAW);
        EXPECT_LE(record->easing, c.cap) << "any call applies the cap";
        // Twenty losses make ten pairs, far more than needed to reach any cap, so an easing that
        // could pass it would show up here.
        for (int i = 0; i < 20; ++i) {
            g->tuneCategoryLevel(RESULT_LOSE);
            EXPECT_LE(record->easing, c.cap);
        }
        EXPECT_EQ(record->easing, c.cap) << "losses ease down to the cap";
        EXPECT_EQ(dGamehandler::easingCap(c.score), c.cap);
    }
}

TEST_F(Gamehandler, TuningWithoutAConcreteCategoryChangesNothing) {
    dGamehandler* g = game();
    // Two wins would raise a level if any of these values led to a record. All levels must still
    // be 1 afterwards, which also shows that out-of-range numbers are not used as an index.
    for (int category : {static_cast<int>(CATEGORY_EVERY), 99, -1, 1000}) {
        g->category = category;
        g->tuneCategoryLevel(RESULT_WIN);
        g->tuneCategoryLevel(RESULT_WIN);
    }
    for (const CategoryLevel& level : g->levels) EXPECT_EQ(level.level, 1);
    EXPECT_EQ(g->levelOf(CATEGORY_EVERY), nullptr);
}

TEST_F(Gamehandler, TheRecentWordListKeepsTheLastSeven) {
    dGamehandler* g = game();
    const char* words[] = {"one", "two", "three", "four", "five", "six", "seven"};
    for (const char* word : words) g->setOverlapWord(word);
    EXPECT_EQ(g->overlapWords.size(), 7u);
    for (const char* word : words) EXPECT_TRUE(g->overlapWordCheck(word)) << word;

    g->setOverlapWord("eight");
    EXPECT_EQ(g->overlapWords.size(), 7u);
    EXPECT_FALSE(g->overlapWordCheck("one")) << "the oldest is dropped";
    EXPECT_TRUE(g->overlapWordCheck("eight"));
    // The list runs from oldest to newest: new words go to the back and the front one is dropped.
    EXPECT_EQ(g->overlapWords.front()->str(), "two");
    EXPECT_EQ(g->overlapWords.back()->str(), "eight");
    EXPECT_FALSE(g->overlapWordCheck("Two")) << "byte for byte";
    // The beginning of a stored word is not a match; the whole word has to be equal.
    EXPECT_FALSE(g->overlapWordCheck("tw"));
}

// The last digit lies at the bottom: 305 pops as 3, 0, 5, with inner zeros kept. Zero still gives
// one digit, so there is something to draw, and a negative number is treated as 0.
TEST_F(Gamehandler, NumberStacksGiveTheMostSignificantDigitFirst) {
    const std::pair<int, std::vector<int>> cases[] = {
        {0, {0}},
        {7, {7}},
        {305, {3, 0, 5}},
        {1000, {1, 0, 0, 0}},
        {INT_MAX, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
        {-12, {0}},
    };
    for (const auto& [number, digits] : cases)
        EXPECT_EQ(popAll(dGamehandler::createNumStack(number)), digits) << number;
}

TEST_F(Gamehandler, ContinueResetsOnlyASurvivalRun) {
    for (int mode : {MODE_CLASSIC, MODE_TWO_PLAYER, MODE_VERSUS, MODE_NONE}) {
        dGamehandler* g = game();
        g->mode = mode;
        // 4 and 12 differ from the starting values 9 and 0, so an unwanted reset would be noticed.
        g->hearts = 4;
        g->survivalCount = 12;
        g->continueDataInit();
        EXPECT_EQ(g->hearts, 4) << mode;
        EXPECT_EQ(g->survivalCount, 12) << mode;
    }
    // The shared state still holds 4 hearts and a count of 12 from the loop, so the values below
    // can only come from the reset.
    game()->mode = MODE_SURVIVAL;
    game()->continueDataInit();
    EXPECT_EQ(game()->hearts, 9);
    EXPECT_EQ(game()->survivalCount, 0);
}
