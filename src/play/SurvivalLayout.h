// SurvivalLayout.h: the survival decorations, the word-solved celebration and the game-over panel
// of the play scene, in the order they are built. The heart and the hint button are classic's.
#pragma once

#include "engine/core/Geometry.h"

namespace survival {

// Decorations: the running score on the left, the best on the right.
constexpr const char* kBoxFrame = "SuvivalBox.webp";
constexpr int kBoxZ = 0;
constexpr int kBoxContentZ = 2;
constexpr const char* kNowFrame = "Now.webp";
constexpr const char* kBestFrame = "Best.webp";
struct ScoreBox {
    eng::Vec2 box;
    eng::Vec2 title;
    eng::Vec2 digits;
};
constexpr ScoreBox kNowBox{{74, 582}, {74, 607}, {74, 569}};
constexpr ScoreBox kBestBox{{407, 582}, {407, 607}, {407, 569}};
constexpr eng::Vec2 kBoxDigitsAnchor{0, 0.5f};
constexpr int kBoxDigitsSpacing = 3;

// Word solved: a headline, the hearts digit counting up to nine, then the next word.
constexpr const char* kSolvedFrame = "Clear.webp";
constexpr float kSolvedY = 555.5f;
constexpr int kSolvedZ = 2;
constexpr const char* kSoundSolved = "sound_and/success.ogg";
constexpr float kCountUpSeconds = 0.504f;
constexpr float kNextWordDelay = 1.0f;

// Game over.
constexpr const char* kSoundResult = "sound_and/result.ogg";
constexpr const char* kGameOverFrame = "Gameover.webp";
constexpr eng::Vec2 kGameOverOffset{10.5f, 528.5f};  // x from the window centre
constexpr const char* kAnswerFrame = "Answer.webp";
constexpr float kAnswerScale = 1.6f;
constexpr eng::Vec2 kAnswerPos{102, 176};
constexpr const char* kBigDigitFrame = "NumBig%d.webp";
constexpr eng::Vec2 kScorePos{170, 176};
constexpr eng::Vec2 kScoreAnchor{0, 0.5f};
constexpr float kScoreSpacing = 3;
constexpr const char* kNewRecordFrame = "Newrecord.webp";
constexpr eng::Vec2 kNewRecordPos{132.5f, 126};
constexpr int kBestBoard = 27;

// The best three: a heading, then one place label and digit row per rank.
constexpr eng::Vec2 kRanksHeadingPos{282.5f, 197.5f};
struct RankRow {
    const char* label;
    eng::Vec2 labelPos;
    eng::Vec2 digitsPos;
};
constexpr RankRow kRankRows[] = {
    {"1st.webp", {340, 198}, {420, 197.5f}},
    {"2nd.webp", {340, 172}, {420, 171.5f}},
    {"3rd.webp", {340, 146}, {420, 145.5f}},
};
constexpr float kRankDigitsScale = 0.6f;
constexpr int kRankDigitsSpacing = 1;

constexpr const char* kRetryFrame = "ButtonRetry.webp";
constexpr eng::Vec2 kRetryPos{374.5f, 51};
constexpr int kRetryZ = 3;

// The review request, inside the panel, once a run scored.
constexpr int kReviewZ = 5;
constexpr int kReviewFromScore = 1;

}  // namespace survival
