// dGamehandler.cpp: the game state singleton, starting levels and the difficulty adaptation.
#include "rules/dGamehandler.h"

#include "data/dDataManager.h"
#include "rules/CategoryScores.h"

namespace {

// Holds the one game state object that scenes share and adapts the difficulty of each category.
// Starting levels are derived from saved scores when the object is first created; after that,
// classic results move the level up or raise the easing that is subtracted from it. It also keeps
// a short list of recent words and splits numbers into digits for display.
dGamehandler* g_instance = nullptr;

// Highest saved score of each starting level 1..9; anything above the last is level 10.
constexpr int kLevelTopScores[] = {17, 35, 53, 71, 89, 103, 117, 131, 145};

// Scores from `fromScore` up allow at most `cap` easing steps; rows in ascending score.
struct EasingCap {
    int fromScore;
    int cap;
};
// A score of 120 passes the rows for 0 and 50 and gets cap 1; from 150 on no easing is allowed.
constexpr EasingCap kEasingCaps[] = {{0, 2}, {50, 1}, {150, 0}};

// Two results of a kind among the latest three change the level.
constexpr int kResultsToChange = 2;

}  // namespace

dGamehandler* dGamehandler::SharedInstance() {
    if (!g_instance) {
        g_instance = new dGamehandler();
        // Runs after g_instance is set, so a nested SharedInstance() call would find this object
        // instead of creating another.
        g_instance->setUp();
    }
    return g_instance;
}

// Pointers obtained earlier from SharedInstance() or levelOf() dangle after this.
void dGamehandler::resetSharedInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void dGamehandler::setUp() {
    dDataManager* data = dDataManager::SharedInstance();
    for (int i = 0; i < kCategoryCount; ++i) {
        levels[i] = CategoryLevel{};
        levels[i].level = static_cast<int8_t>(startingLevel(data->*categoryScoreField(CATEGORY_FOOD + i)));
    }
}

// Top scores are inclusive: 17 gives level 1, 18 gives level 2 and 146 gives level 10.
int dGamehandler::startingLevel(int score) {
    int level = 1;
    for (int top : kLevelTopScores) {
        if (score <= top) return level;
        ++level;
    }
    return level;
}

int dGamehandler::easingCap(int score) {
    int cap = kEasingCaps[0].cap;
    for (const EasingCap& row : kEasingCaps) {
        if (score >= row.fromScore) cap = row.cap;
    }
    return cap;
}

CategoryLevel* dGamehandler::levelOf(int which) {
    int index = which - CATEGORY_FOOD;
    if (index < 0 || index >= kCategoryCount) return nullptr;
    return &levels[index];
}

void dGamehandler::continueDataInit() {
    if (mode != MODE_SURVIVAL) return;
    hearts = kStartHearts;
    survivalCount = 0;
}

void dGamehandler::tuneCategoryLevel(_gameResult result) {
    CategoryLevel* record = levelOf(category);
    if (!record) return;
    int score = dDataManager::SharedInstance()->*categoryScoreField(category);

    uint8_t mark = result == RESULT_WIN    ? CategoryLevel::SLOT_WIN
                   : result == RESULT_LOSE ? CategoryLevel::SLOT_LOSS
                                           : CategoryLevel::SLOT_EMPTY;
    // A draw takes no slot, though the easing cap below is still applied.
    if (mark != CategoryLevel::SLOT_EMPTY) {
        for (uint8_t& slot : record->results) {
            if (slot == CategoryLevel::SLOT_EMPTY) {
                slot = mark;
                break;
            }
        }
    }

    // Three filled slots must contain two of a kind, so they are cleared by the third result at
    // the latest and the next one finds room. Win, loss, win raises the level and empties all
    // three.
    int wins = 0, losses = 0;
    for (uint8_t slot : record->results) {
        wins += slot == CategoryLevel::SLOT_WIN;
        losses += slot == CategoryLevel::SLOT_LOSS;
    }
    bool changed = false;
    if (wins >= kResultsToChange) {
        if (record->level < kMaxLevel) ++record->level;
        changed = true;
    } else if (losses >= kResultsToChange) {
        // Keeps level minus easing at 1 or more: level 3 with easing 1 may go to 2, while level 1
        // is never eased.
        if (record->level - record->easing >= 2) ++record->easing;
        changed = true;
    }
    if (changed) {
        for (uint8_t& slot : record->results) slot = CategoryLevel::SLOT_EMPTY;
    }

    int cap = easingCap(score);
    if (record->easing > cap) record->easing = static_cast<int8_t>(cap);
}

bool dGamehandler::overlapWordCheck(std::string word) {
    for (const eng::RefString* entry : overlapWords) {
        if (entry->str() == word) return true;
    }
    return false;
}

void dGamehandler::setOverlapWord(std::string word) {
    while (overlapWords.size() >= static_cast<std::size_t>(kRecentWordLimit)) overlapWords.erase(0);
    // The loop above leaves at most six words, so this one makes seven at most.
    overlapWords.pushBack(eng::RefString::create(std::move(word)));
}

std::stack<int> dGamehandler::createNumStack(int number) {
    std::stack<int> digits;
    unsigned rest = number > 0 ? static_cast<unsigned>(number) : 0u;
    // Digits go in from the right, so 305 is pushed as 5, 0, 3 and read back as 3, 0, 5. Testing
    // at the end gives 0 its single digit.
    do {
        digits.push(static_cast<int>(rest % 10));
        rest /= 10;
    } while (rest > 0);
    return digits;
}
