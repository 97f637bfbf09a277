// MoreSceneLayout.h: the more-games screen's layout numbers for its two grid variants.
#pragma once

#include "engine/core/Geometry.h"

namespace morescreen {

constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 800;

struct GridVariant {
    int columns, rows;
    float x0, dx, y0, dy;  // fractions of the design size
    float buttonY;         // bottom of the "more" button, fraction of the design height
};

constexpr GridVariant kGrids[] = {
    {6, 2, 0.03f, 0.159f, 0.25f, 0.285f, 0.027f},
    {3, 4, 0.047f, 0.328f, 0.164f, 0.179f, 0.02f},
};

constexpr eng::Color3B kPressedTint{125, 147, 185};
constexpr unsigned char kInstalledOpacity = 75;
constexpr eng::Vec2 kIconAnchor{0.5f, 1.0f};
constexpr eng::Vec2 kBadgeAnchor{0.5f, 0.0f};
constexpr eng::Vec2 kCloseAnchor{1.0f, 1.0f};
constexpr eng::Vec2 kMoreAnchor{0.0f, 0.0f};

constexpr float kPulseScale = 1.03f;
constexpr float kPulseSeconds = 0.35f;
constexpr float kPulsePause = 0.01f;
constexpr int kFromMoreScreen = 0;

constexpr const char* kButtonSound = "sound_and/button.ogg";

}  // namespace morescreen
