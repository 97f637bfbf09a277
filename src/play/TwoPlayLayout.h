// TwoPlayLayout.h: the second figure, the hearts displays, the crowns and the result panel of the
// two-player scene, in the order they are built.
#pragma once

#include "engine/core/Geometry.h"

namespace twoplay {

// Players: turn 0 is player 1 (the board's own figure and hearts), turn 1 is player 2.
constexpr int kPlayerOne = 0;
constexpr int kPlayerTwo = 1;

// Hearts displays: a heart with a digit over it, per player.
constexpr const char* kHeartFrame = "Hart.webp";
constexpr const char* kFullHeartsFrame = "Num9.webp";
constexpr const char* kDigitFrame = "Num%d.webp";
constexpr eng::Vec2 kHeartsOnePos{100, 392};
constexpr eng::Vec2 kHeartsTwoPos{375, 392};
constexpr int kHeartsZ = 2;

// Player 2's figure, beside the versus sign.
constexpr const char* kFigureTwoFrame = "DrelvanGirl%d.webp";
constexpr eng::Vec2 kFigureTwoPos{376, 532};
constexpr int kFigureZ = 2;
constexpr const char* kVersusFrame = "VS.webp";
constexpr float kVersusY = 532;  // x: the window centre
constexpr int kVersusZ = 1;

// The player not to move is greyed.
constexpr eng::Color3B kWaitingTint{100, 100, 100};
constexpr eng::Color3B kMovingTint{255, 255, 255};

// Crown markers on the hidden slots once one distinct letter is left.
constexpr const char* kCrownFrame = "Crown.webp";
constexpr float kCrownScale = 0.7f;
constexpr int kCrownZ = 2;

// Result panel.
constexpr eng::Vec2 kCrownOnePos{101, 630};
constexpr eng::Vec2 kCrownTwoPos{376, 630};
constexpr const char* kPlayerOneFrame = "1p.webp";
constexpr const char* kPlayerTwoFrame = "2p.webp";
constexpr eng::Vec2 kWinnerPos{239.5f, 203.5f};
constexpr const char* kWinFrame = "Win.webp";
constexpr float kWinY = 159;  // x: the window centre
constexpr const char* kDrawFrame = "Draw.webp";
constexpr float kDrawY = 175;  // x: the window centre
constexpr const char* kRetryFrame = "ButtonRetry.webp";
constexpr eng::Vec2 kRetryPos{374.5f, 51};
constexpr int kResultButtonZ = 3;
constexpr const char* kSoundWin = "sound_and/win.ogg";
constexpr const char* kSoundDraw = "sound_and/draw.ogg";

// The review request: once, after this many finished rounds, whatever the result.
constexpr int kReviewAfterRounds = 14;
constexpr int kReviewNotice = 3;
// The retry button breaks for an ad once this many words were drawn.
constexpr int kAdBreakAfterWords = 5;

}  // namespace twoplay
