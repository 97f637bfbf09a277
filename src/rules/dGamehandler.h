// dGamehandler.h: the state of the running game that lives across scenes (mode, category, word,
// survival counters, recent words, screen flags) and the adaptive difficulty of the six categories.
#pragma once

#include <cstdint>
#include <stack>
#include <string>

#include "engine/core/RefVector.h"

enum _classicCategory {
    CATEGORY_FOOD = 100,
    CATEGORY_ANIMAL = 101,
    CATEGORY_COUNTRY = 102,
    CATEGORY_JOB = 103,
    CATEGORY_SPORTS = 104,
    CATEGORY_FASHION = 105,
    CATEGORY_EVERY = 106,  // a random one of 100..105 for each word
};

enum _gameResult {
    RESULT_WIN = 1,
    RESULT_DRAW = 2,
    RESULT_LOSE = 3,
};

enum _gameMode {
    MODE_CLASSIC = 0,
    MODE_SURVIVAL = 1,
    MODE_TWO_PLAYER = 2,
    MODE_VERSUS = 3,
    MODE_NONE = 4,
};

// Difficulty of one category. The word bank uses level - easing.
struct CategoryLevel {
    static constexpr int kSlots = 3;
    enum Slot : uint8_t { SLOT_EMPTY = 0, SLOT_WIN = 1, SLOT_LOSS = 2 };

    int8_t level = 1;                                                // 1..10
    int8_t easing = 0;                                               // 0..2
    uint8_t results[kSlots] = {SLOT_EMPTY, SLOT_EMPTY, SLOT_EMPTY};  // filled from the first slot on
};
static_assert(sizeof(CategoryLevel) == 5, "the difficulty record is five bytes");

// Single-threaded: the engine thread only, host callbacks included.
class dGamehandler {
public:
    static constexpr int kCategoryCount = 6;
    static constexpr int kMaxLevel = 10;
    static constexpr int kRecentWordLimit = 7;
    static constexpr int kStartHearts = 9;
    static constexpr int kPromoFirst = 99;

    // Created on first use; the starting levels come from the saved category scores.
    static dGamehandler* SharedInstance();
    // Drops the singleton so the next SharedInstance() starts from the initial state (tests).
    static void resetSharedInstance();

    // Survival starts again with 9 hearts and no words solved; other modes keep everything.
    void continueDataInit();
    // Records a classic result for `category` (which must be 100..105) and adapts its level.
    void tuneCategoryLevel(_gameResult result);
    bool overlapWordCheck(std::string word);
    // Keeps the last kRecentWordLimit words, oldest first.
    void setOverlapWord(std::string word);
    // The decimal digits of a number, the most significant on top; 0 (and anything below) gives 0.
    static std::stack<int> createNumStack(int number);

    // The difficulty record of a category 100..105; null for any other value.
    CategoryLevel* levelOf(int which);
    // Level at the start of a run for a saved category score.
    static int startingLevel(int score);
    // Highest easing allowed for a saved category score.
    static int easingCap(int score);

    int mode = MODE_NONE;
    int category = CATEGORY_EVERY;
    eng::RefVector<eng::RefString> overlapWords;
    std::string question;
    bool popupOpen = false;
    bool noticeOpen = false;
    bool fixedListUsed = false;
    bool everyCategory = false;
    bool revealFrequentFirst = false;
    int revealTenths = 0;
    int hearts = kStartHearts;
    int survivalCount = 0;
    CategoryLevel levels[kCategoryCount];
    int promoButton = kPromoFirst;

private:
    dGamehandler() = default;
    void setUp();
};
