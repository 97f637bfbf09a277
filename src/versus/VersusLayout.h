// VersusLayout.h: frames, positions, tags and timings of the online versus scene and its matching
// and VS screens, in the order they are built. The record kinds come from the host bridge.
#pragma once

#include "engine/core/Geometry.h"
#include "host/VersusRecords.h"

namespace versus {

// Host message 56: left by the player, or the match could not start.
constexpr int kLeftByPlayer = 0;
constexpr int kCannotStart = 33;

// Turns: 0 the local player moves, 1 the opponent.
constexpr int kLocalTurn = 0;
constexpr int kOpponentTurn = 1;

// Players' boards.
constexpr eng::Color3B kWaitingTint{100, 100, 100};
constexpr eng::Color3B kMovingTint{255, 255, 255};
constexpr eng::Vec2 kLocalFigurePos{101, 532};
constexpr const char* kHeartFrame = "Hart.webp";
constexpr const char* kFullHeartsFrame = "Num9.webp";
constexpr const char* kDigitFrame = "Num%d.webp";
constexpr const char* kInfoPlateFrame = "UserInfo.webp";
constexpr const char* kGaugeFrame = "UserInfoGage.webp";
constexpr eng::Vec2 kGaugeAnchor{0, 0.5f};
constexpr float kFlagScale = 0.5f;
constexpr eng::Vec2 kLabelAnchor{0, 0.5f};
constexpr const char* kLabelFont = "Courier";
constexpr float kLabelSize = 15;
constexpr const char* kLocalName = "ME";
constexpr const char* kOpponentName = "PLAYER";
constexpr int kPlateZ = 0;
constexpr int kVersusZ = 1;
constexpr int kInfoZ = 2;

struct PlayerPlate {
    eng::Vec2 heart;
    int digitTag;
    eng::Vec2 plate;
    eng::Vec2 gauge;
    int gaugeTag;
    eng::Vec2 flag;
    eng::Vec2 label;
};
constexpr PlayerPlate kLocalPlate{{59, 392}, 51, {144, 392}, {100, 406}, 60, {117, 383}, {139, 383}};
constexpr PlayerPlate kOpponentPlate{{300, 392}, 52, {384, 392}, {339, 406}, 61, {357, 383}, {376, 383}};

constexpr const char* kOpponentFigureFrame = "DrelvanGirl%d.webp";
constexpr eng::Vec2 kOpponentFigurePos{376, 532};
constexpr const char* kVersusFrame = "VS.webp";
constexpr float kVersusY = 532;  // x: the window centre

// The VS screen sits over the scene.
constexpr int kVsScreenZ = 5;

// Crown markers once one distinct letter is left.
constexpr const char* kCrownFrame = "Crown.webp";
constexpr float kCrownY = 22;  // x: the slot's centre
constexpr float kCrownScale = 0.7f;
constexpr int kCrownZ = 2;

// Result panel.
constexpr const char* kSoundWin = "sound_and/win.ogg";
constexpr const char* kSoundLose = "sound_and/lose.ogg";
constexpr const char* kSoundDraw = "sound_and/draw.ogg";
constexpr const char* kSoundTime = "sound_and/time.ogg";
constexpr const char* kWinFrame = "Win.webp";
constexpr float kWinY = 203.5f;  // x: the window centre
constexpr const char* kPrizeFrame = "Item.webp";
constexpr eng::Vec2 kPrizePos{213, 136};
constexpr float kPrizeScale = 0.6f;
constexpr const char* kPlusOneFrame = "+1.webp";
constexpr eng::Vec2 kPlusOnePos{272, 136};
constexpr const char* kLoseFrame = "Lose.webp";
constexpr const char* kDrawFrame = "Draw.webp";
constexpr float kLoseDrawY = 175;  // x: the window centre
constexpr eng::Vec2 kWinnerCrownLocal{101, 630};
constexpr eng::Vec2 kWinnerCrownOpponent{376, 630};
constexpr const char* kRetryFrame = "ButtonRetry.webp";
constexpr eng::Vec2 kRetryPos{374.5f, 51};
constexpr int kResultButtonZ = 3;
constexpr int kDimmedOpacity = 100;

// Timings.
constexpr float kTurnSeconds = 30;
constexpr float kKeyShowSeconds = 0.5f;
constexpr float kOpponentWonDelay = 1.0f;
constexpr float kTickSeconds = 1.6f;
constexpr float kTickFromGauge = 0.4f;

// Matching and VS screens.
constexpr const char* kDimFrame = "Bg.webp";
constexpr int kDimFirstOpacity = 175;
constexpr int kDimOpacity = 200;
constexpr const char* kSpinFrame = "loading00.png";
constexpr const char* kSpinCentreFrame = "loading01.png";
constexpr float kSpinSeconds = 0.5f;
constexpr float kSpinDegrees = 360;
constexpr float kTickInterval = 1.0f;
constexpr float kMatchWaitLimit = 40;
constexpr int kVsTickLimit = 16;
constexpr const char* kVsBoxFrame = "VSBox.webp";
constexpr float kVsBoxDropY = 30;  // below the window centre
constexpr float kVsBoxFlagRise = 30;
constexpr float kVsBoxNameDrop = 15;
constexpr float kVsBoxRecordDrop = 43;
constexpr eng::Color3B kVsTextColor{226, 226, 172};
constexpr const char* kRecordFormat = "W%d L%d";
constexpr float kSlideSeconds = 0.3f;
constexpr float kVsGap = 40;  // each box's step back from the centre
constexpr const char* kSoundVs = "sound_and/vs.ogg";
constexpr const char* kVsRedFrame = "VSRed.webp";
constexpr float kVsRedDropY = 50;  // below the window centre

// Flags: "nationflag/<code>.png", or kNoFlag for a code that cannot be shown.
constexpr const char* kFlagFolder = "nationflag/";
constexpr const char* kFlagExtension = ".png";
constexpr const char* kNoFlag = "nationflag/none.png";

}  // namespace versus
