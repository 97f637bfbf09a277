// NoticeLayout.h: the windows, buttons and text places of the notices.
#pragma once

#include "engine/core/Geometry.h"
#include "menus/ScreenSprites.h"

namespace notice {

using screen::SpriteSpec;

enum Tag {
    TAG_QUIT = 0,
    TAG_LEAVE = 1,
    TAG_RESTART = 2,
    TAG_REVIEW = 3,
    TAG_DISMISS = 4,
    TAG_MORE_GAMES = 5,
};

// The two button styles of the question notices.
enum Style { STYLE_YES_NO = 0, STYLE_OK_CLOSE = 1 };

constexpr const char* kDimming = "Bg.webp";
constexpr uint8_t kDimmingOpacity = 175;
constexpr const char* kWindow = "Window.webp";
constexpr float kWindowBelowCentre = 150;
constexpr int kZWindow = 1;
constexpr int kZButton = 3;
constexpr int kZMenuNode = 1;
constexpr int kZText = 2;

constexpr const char* kFont = "Courier";
constexpr eng::Color4B kTextColor{0, 0, 0, 255};

// Close the game (kind 0).
constexpr eng::Size kGameEndWindow{440, 310};
constexpr SpriteSpec kGameEndNo{"No.webp", {95, 160}};
constexpr SpriteSpec kGameEndYes{"Yes.webp", {385, 160}};
constexpr float kGameEndAnswerScaleX = 0.8f;
constexpr SpriteSpec kGameEndMore{"MenuMoregames.png", {240, 160}};
constexpr eng::Vec2 kGameEndText{240, 274};
// The text stays inside the window's border and above the buttons, centred on its place.
constexpr eng::Size kGameEndTextBox{400, 152};

// The questions (kinds 1 to 4).
constexpr eng::Size kQuestionWindow{412, 300};
constexpr eng::Vec2 kQuestionText{240, 290};
constexpr eng::Size kQuestionTextBox{372, 140};
constexpr SpriteSpec kYes{"Yes.webp", {330, 182}};
constexpr SpriteSpec kNo{"No.webp", {150, 182}};
constexpr SpriteSpec kOk{"Ok.webp", {240, 182}};
constexpr SpriteSpec kClose{"Close.webp", {438, 392}};

// Host message argument of the more-games button, as on the main menu.
constexpr int kFromMenu = 30;

constexpr float kBackCloseDelay = 0.1f;

}  // namespace notice
