// BoardLayout.h: positions, frames, tags and timings of the play board, in the order it is built.
#pragma once

#include "engine/core/Geometry.h"

namespace board {

// Button and node tags the board and its scenes share.
namespace tag {
constexpr int kFirstKey = 0;
constexpr int kLastKey = 25;
constexpr int kPause = 50;
constexpr int kMenu = 51;
constexpr int kHeartsDigit = 51;
constexpr int kNext = 52;
constexpr int kSecondHeartsDigit = 52;
constexpr int kRetry = 53;
constexpr int kHintCount = 53;
constexpr int kHint = 54;
constexpr int kShare = 55;
constexpr int kGhostHeart = 57;
constexpr int kCrown = 58;
constexpr int kBubble = 62;
constexpr int kClockMinute = 63;
constexpr int kClockTens = 64;
constexpr int kClockOnes = 65;
}  // namespace tag

namespace z {
constexpr int kBackground = -10;
constexpr int kInfoBar = 0;
constexpr int kFigure = 2;
constexpr int kWord = 2;
constexpr int kLetter = 2;
constexpr int kTitle = 2;
constexpr int kGhostHeart = 2;
constexpr int kPause = 3;
constexpr int kKey = 3;
constexpr int kBubble = 3;
constexpr int kResult = 4;
constexpr int kOverlay = 5;
constexpr int kResultButton = 3;
}  // namespace z

// createGameUI
constexpr const char* kBackgroundFrame = "Bg.webp";
constexpr const char* kPauseFrame = "Pause.webp";
constexpr eng::Vec2 kPausePos{446, 689};
constexpr const char* kFigureFrame = "Drelvan%d.webp";
constexpr float kFigureY = 532;
constexpr float kSideFigureX = 101;  // two-player and versus
constexpr const char* kInfoBarFrame = "InfoZone.webp";
constexpr eng::Vec2 kInfoBarPos{215, 689};

// createQuestion
constexpr const char* kSlotFrame = "Word.webp";
constexpr float kSlotStep = 46;
constexpr float kWordY = 304;
constexpr const char* kLetterFrame = "Word%c.webp";
constexpr float kLetterBaseY = 22;
constexpr float kLetterUnfoldSeconds = 0.3f;

// createCategory
constexpr eng::Vec2 kTitleAnchor{0, 0.5f};
constexpr eng::Vec2 kModeTitlePos{27, 689};
constexpr eng::Vec2 kCategoryNamePos{207, 689};
// By mode: classic, survival, two-player, versus.
constexpr const char* kModeTitleFrames[] = {"TextClassic.webp", "TextSurvival.webp", "TextTwoplayer.webp",
                                            "TextMulti.webp"};
// By category 100..105.
constexpr const char* kCategoryNameFrames[] = {"TextFood.webp", "TextAnimal.webp", "TextPlace.webp",
                                               "TextJob.webp",  "TextSport.webp",  "TextFashion.webp"};

struct Cloud {
    const char* frame;
    eng::Vec2 position;
    int z;
};
constexpr int kCloudCount = 5;
constexpr Cloud kClouds[kCloudCount] = {
    {"Cloud1.webp", {64, 570}, -9},  {"Cloud1.webp", {340, 586}, -9}, {"Cloud2.webp", {410, 600}, -8},
    {"Cloud2.webp", {124, 480}, -8}, {"Cloud3.webp", {386, 500}, -7},
};
// Drift to the left, points per second, by cloud z-order -9, -8, -7.
constexpr float kCloudSpeeds[] = {20, 17.5f, 14};
constexpr int kNearestCloudZ = -9;
constexpr float kMaxCloudStep = 0.1f;

// createKeyBoard
constexpr const char* kKeyFrame = "Keypad%c.webp";
constexpr float kKeyStep = 65;
struct KeyRow {
    int firstLetter;
    int count;
    float firstX;
    float y;
};
constexpr KeyRow kKeyRows[] = {{0, 7, 40, 245}, {7, 6, 72, 180}, {13, 7, 40, 115}, {20, 6, 72, 50}};

// Rope points: offsets from the figure, and the two points that move as the figure changes.
constexpr int kRopeCount = 9;
constexpr eng::Vec2 kRopeOffsets[kRopeCount] = {{-71, 26}, {-45, -64}, {-47, 21}, {-24, -50}, {0, 100},
                                                {32, -49}, {44, 28},   {56, -64}, {70, 35}};
struct RopeShift {
    int stage;  // hearts lost
    int point;
    eng::Vec2 offset;
};
constexpr RopeShift kRopeShifts[] = {{1, 1, {-31, -66}}, {2, 7, {44, -62}}};
// One rope is cut per lost heart, in this order; the last one holds while any heart is left.
constexpr int kCutOrder[kRopeCount] = {3, 5, 1, 7, 0, 8, 2, 6, 4};
constexpr float kRopeWidth = 2;
constexpr eng::Color4B kRopeColor{142, 164, 175, 255};

// Key preview bubble.
constexpr const char* kBubbleFrame = "Bubble%c.webp";

// Result panel.
constexpr const char* kResultBoxFrame = "ResultBox.webp";
constexpr float kResultBoxY = 198.5f;
constexpr const char* kMenuButtonFrame = "ButtonMenu.webp";
constexpr eng::Vec2 kMenuButtonPos{105, 51};
constexpr const char* kShareFrame = "share.png";
constexpr eng::Vec2 kSharePos{426.5f, 250};

// Animations.
constexpr const char* kHeartFrame = "Hart.webp";
constexpr uint8_t kGhostHeartOpacity = 88;
constexpr float kGhostHeartSeconds = 0.4f;
constexpr float kGhostHeartScale = 1.5f;
constexpr float kHeartPulseScale = 1.05f;
constexpr float kHeartPulseSeconds = 0.25f;
constexpr float kResultStartScale = 1.8f;
constexpr float kResultPulseScale = 1.05f;
constexpr float kResultPulseSeconds = 0.3f;

// Sounds.
constexpr const char* kSoundButton = "sound_and/button.ogg";
constexpr const char* kSoundWrong = "sound_and/false.ogg";
constexpr const char* kSoundCorrect = "sound_and/correct.ogg";
constexpr const char* kSoundInput = "sound_and/input.ogg";

// Overlays the board opens.
constexpr int kPausePopup = 0;
constexpr int kLeaveNotice = 1;

}  // namespace board
