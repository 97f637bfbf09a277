// StartupTables.h: the constants the application sets once at start.
#pragma once

#include "engine/core/Geometry.h"

namespace startup {

constexpr const char* kViewName = "drelvan";
constexpr double kFrameInterval = 1.0 / 60;
constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 800;

// Registered with the sprite-frame cache in this order.
constexpr const char* kSpriteSheets[] = {
    "plist/category.plist", "plist/everyday.plist", "plist/getfree.plist", "plist/ingame.plist",
    "plist/result.plist",   "plist/title.plist",    "plist/popup.plist",
};

// The splash.
constexpr const char* kSplashLogo = "base/CI_tavelin480x800.png";
constexpr float kSplashTick = 0.1f;
constexpr int kSplashMinTicks = 10;

}  // namespace startup
