// PopupLayout.h: the pictures, buttons and timings of the six popup kinds.
#pragma once

#include "engine/core/Geometry.h"
#include "menus/ScreenSprites.h"

namespace popup {

using screen::Source;
using screen::SpriteSpec;

enum Tag {
    TAG_CONTINUE = 0,
    TAG_FACE = 1,
    TAG_FREE_HINTS_OK = 2,
    TAG_MENU = 3,
    TAG_RETRY = 4,
    TAG_REVIEW = 5,
    TAG_SOUND = 6,
    TAG_INFO = 8,
    TAG_CLOSE = 9,
    TAG_ACHIEVEMENTS = 11,
    TAG_LEADERBOARDS = 12,
    TAG_SIGN = 15,
    TAG_GET = 16,
    TAG_PRIVACY = 17,
    TAG_DIMMING = 200,
};

constexpr const char* kDimming = "Bg.webp";
constexpr uint8_t kDimmingOpacity = 200;
constexpr const char* kWindow = "Window.webp";
constexpr int kZPicture = 3;
constexpr int kZButton = 6;
constexpr int kZNotice = 7;

constexpr const char* kSoundOn = "SoundOn.webp";
constexpr const char* kSoundOff = "SoundOff.webp";

// Pictures and buttons on the window's centre line, x = W / 2.
struct CentredPicture {
    const char* frame;
    float y;
};
struct CentredButton {
    int tag;
    const char* frame;
    float y;
};

// Pause (kind 0): the sound switch first, then these, all at x = W / 2, registered in this order.
constexpr float kPauseSoundY = 519;
constexpr CentredButton kPauseButtons[] = {
    {TAG_MENU, "Menu.webp", 419},
    {TAG_RETRY, "Retry.webp", 319},
    {TAG_CONTINUE, "Continue.webp", 219},
};

// Option (kind 1).
constexpr eng::Size kOptionWindow{389, 436};
constexpr float kOptionWindowBelowCentre = 172;
constexpr const char* kPrivacyFile = "res/gdpr/bt_option_gdpr.webp";
constexpr float kPrivacyY = 386;
constexpr float kOptionSoundY = 310;
constexpr CentredButton kOptionButtons[] = {
    {TAG_REVIEW, "Review.webp", 234},
    {TAG_FACE, "Face.webp", 161},
    {TAG_INFO, "Info.webp", 88},
};
constexpr SpriteSpec kOptionClose{"Close.webp", {438, 448}};
constexpr const char* kVersionFont = "Courier";
constexpr float kVersionFontSize = 14;
constexpr float kVersionY = 40;

// Game menu (kind 2): a panel sliding in from the right edge.
constexpr const char* kSlidePanel = "Slide.webp";
constexpr float kSlideScaleY = 1.2f;
constexpr float kSlideBelowCentre = 40;
constexpr int kZSlidePanel = 2;
// The item heights are these multiples of (panel height - kSlideStepMargin) / kSlideSteps.
constexpr float kSlideStepMargin = 100;
constexpr float kSlideSteps = 6;
struct SlideItem {
    int tag;
    const char* frame;
    float steps;
};
constexpr SlideItem kSlideItems[] = {
    {TAG_ACHIEVEMENTS, "SlideAchieve.webp", 5},
    {TAG_LEADERBOARDS, "SlideLeader.webp", 4},
};
constexpr float kSignSteps = 1;
constexpr const char* kSignIn = "signin.png";
constexpr const char* kSignOut = "signout.png";
constexpr float kSlideSeconds = 0.5f;
// Keeps the menu's control icon visible above the dimming.
constexpr SpriteSpec kControlIcon{"BottomControl.webp", {445, 30}};

// Daily gift (kind 3).
constexpr const char* kDailySound = "sound_and/daily.ogg";
constexpr const char* kDailyHeading = "Everyday.webp";
constexpr float kDailyHeadingY = 560;
constexpr eng::Vec2 kShinePosition{229, 411};
constexpr const char* kShineFront = "Shine1.webp";
constexpr const char* kShineBack = "Shine2.webp";
constexpr int kZShineFront = 4;
constexpr int kZShineBack = 3;
constexpr float kShineTurnSeconds = 3;
constexpr const char* kDailyItem = "Item.webp";
constexpr float kDailyItemY = 401;
constexpr int kZDailyItem = 4;
constexpr const char* kTwinkle = "Twinkle.webp";
constexpr int kZTwinkle = 5;
// Each sparkle waits `before`, fades in and out, then waits `after`: a 2 s cycle in all.
struct Sparkle {
    eng::Vec2 position;
    float scale;
    float before;
    float after;
};
constexpr float kTwinkleFadeSeconds = 0.5f;
constexpr Sparkle kSparkles[] = {
    {{201, 438.5f}, 1.0f, 0.0f, 1.0f},
    {{278, 426.5f}, 1.2f, 0.5f, 0.5f},
    {{232.5f, 374}, 0.7f, 1.0f, 0.0f},
};
constexpr const char* kGet = "Get.webp";
constexpr float kGetY = 226;

// First free hints (kind 4).
constexpr eng::Size kFreeWindow{383, 342};
constexpr float kFreeWindowY = 329.5f;
constexpr CentredPicture kFreePictures[] = {
    {"Getfree.webp", 446},
    {"GetfreeFace.webp", 341},
};
constexpr CentredButton kFreeOk{TAG_FREE_HINTS_OK, "Ok.webp", 219.5f};
constexpr SpriteSpec kFreeClose{"Close.webp", {426.5f, 503}};
constexpr int kFreeHints = 5;

// How to get hints (kind 5).
constexpr eng::Size kHowWindow{383, 407};
constexpr float kHowWindowY = 387;
constexpr CentredPicture kHowPictures[] = {
    {"Getfree.webp", 543.5f},
    {"GetfreeEvery.webp", 461},
    {"GetfreeMulti.webp", 361},
    {"GetfreeMin.webp", 261},
};
constexpr SpriteSpec kHowClose{"Close.webp", {425.5f, 592}};

// Host message arguments.
constexpr int kFromGameMenu = 31;

constexpr float kBackCloseDelay = 0.1f;

}  // namespace popup
