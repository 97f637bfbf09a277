// ClassicLayout.h: the classic decorations and result panel of the play scene, and the hint button,
// in the order they are built.
#pragma once

#include "data/dDataManager.h"
#include "engine/core/Geometry.h"

namespace classic {

// Decorations.
constexpr float kHeartY = 397;
constexpr const char* kHeartFrame = "Hart.webp";
constexpr const char* kFullHeartsFrame = "Num9.webp";
constexpr const char* kDigitFrame = "Num%d.webp";
constexpr int kDecorationZ = 2;

// Result headline.
constexpr const char* kWinFrame = "Clear.webp";
constexpr eng::Vec2 kWinOffset{0, 555.5f};  // x from the window centre
constexpr const char* kLoseFrame = "Failed.webp";
constexpr eng::Vec2 kLoseOffset{5, 515.5f};
constexpr const char* kSoundWin = "sound_and/win.ogg";
constexpr const char* kSoundLose = "sound_and/lose.ogg";

// Stars of this word: hearts N = stars N.
constexpr eng::Vec2 kStarsHeartPos{168.5f, 200};
constexpr eng::Vec2 kStarsHeartsDigitPos{209, 200};
constexpr const char* kSameFrame = "Same.webp";
constexpr eng::Vec2 kSamePos{239, 198.5f};
constexpr const char* kStarFrame = "lStar.webp";
constexpr eng::Vec2 kStarsStarPos{283, 202};
constexpr eng::Vec2 kStarsDigitPos{325, 200};

// Totals: a box, a label, a small star and a digit row.
constexpr const char* kBoxFrame = "Box.webp";
constexpr float kTotalStarScale = 0.4f;
constexpr float kTotalDigitsScale = 0.6f;
constexpr eng::Vec2 kTotalDigitsAnchor{0, 0.5f};
constexpr int kTotalDigitsSpacing = 0;

constexpr eng::Vec2 kCategoryBoxPos{129, 133};
constexpr eng::Vec2 kCategoryLabelPos{31, 132.5f};
constexpr eng::Vec2 kCategoryLabelAnchor{0, 0.5f};
constexpr eng::Vec2 kCategoryStarPos{126.5f, 132.5f};
constexpr eng::Vec2 kCategoryDigitsPos{142, 132};

constexpr eng::Vec2 kGrandBoxPos{352, 133};
constexpr const char* kGrandLabelFrame = "BoxTotal.webp";
constexpr eng::Vec2 kGrandLabelPos{276.5f, 133};
constexpr eng::Vec2 kGrandStarPos{347, 132.5f};
constexpr eng::Vec2 kGrandDigitsPos{362.5f, 132};
constexpr int kGrandTotalBoard = 26;

// One row per category 100..105: its label, its saved total, its leaderboard.
struct CategoryTotal {
    const char* labelFrame;
    _allData item;
    int dDataManager::*score;
    int board;
};
constexpr CategoryTotal kCategoryTotals[] = {
    {"BoxFood.webp", DATA_FOODSCORE, &dDataManager::foodscore, 20},
    {"BoxAnimal.webp", DATA_ANIMALSCORE, &dDataManager::animalscore, 21},
    {"BoxPlace.webp", DATA_NATIONSCORE, &dDataManager::nationscore, 22},
    {"BoxJob.webp", DATA_JOBSCORE, &dDataManager::jobscore, 23},
    {"BoxSport.webp", DATA_SPORTSCORE, &dDataManager::sportscore, 24},
    {"BoxFashion.webp", DATA_FASHIONSCORE, &dDataManager::fashionscore, 25},
};

constexpr const char* kNextFrame = "ButtonNext.webp";
constexpr eng::Vec2 kNextPos{374.5f, 51};
constexpr int kResultButtonZ = 3;

// The review request: once, after this many finished rounds, at the end of a won one.
constexpr int kReviewAfterRounds = 14;
constexpr int kReviewNotice = 3;
// Starting the next word breaks for an ad once this many words were drawn.
constexpr int kAdBreakAfterWords = 5;

constexpr const char* kSoundHint = "sound_and/hint.ogg";

// Hint button.
constexpr eng::Vec2 kHintPos{404, 396};
constexpr int kHintZ = 3;
constexpr const char* kHintCountFrame = "IngameItem.webp";
constexpr const char* kHintClockFrame = "ItemTime.webp";
constexpr eng::Vec2 kHintDigitPos{88.5f, 32};
constexpr int kHintDigitZ = 2;
constexpr float kHintTick = 1.0f;
constexpr unsigned kRefillSeconds = 300;
// Clock face: minute, colon, tens, ones.
constexpr float kClockY = 32;
constexpr float kClockMinuteX = 65;
constexpr const char* kColonFrame = "Colon.webp";
constexpr float kColonX = 80;
constexpr float kClockTensX = 95;
constexpr float kClockOnesX = 110;
constexpr float kClockDigitScale = 0.8f;
constexpr int kClockDigitZ = 3;
constexpr int kFirstFreeHintsPopup = 4;
constexpr int kHowToGetHintsPopup = 5;

}  // namespace classic
