// MainSceneLayout.h: the title screen's pictures, buttons, rope points and host arguments.
#pragma once

#include "engine/core/Geometry.h"
#include "menus/ScreenSprites.h"

namespace mainmenu {

using screen::ButtonSpec;
using screen::Source;
using screen::SpriteSpec;

enum Tag {
    TAG_BACK = 0,
    TAG_OPTION = 1,
    TAG_CLASSIC = 2,
    TAG_SURVIVAL = 3,
    TAG_TWO_PLAYER = 4,
    TAG_ACHIEVEMENTS = 6,
    TAG_LEADERBOARDS = 7,
    TAG_MORE_GAMES = 8,
    TAG_SHARE = 9,
    TAG_VIDEO = 10,
    TAG_FACE = 11,
    TAG_GAME_MENU = 13,
};

// The figure and its shadow share tags with the classic and survival buttons but are added first,
// so a look-up by tag finds them.
constexpr int kTagFigure = 2;
constexpr int kTagShadow = 3;
// Apart from every button's tag: a new request closes the matching screen found by it.
constexpr int kTagMatching = 20;

constexpr int kZBackground = -1;
constexpr int kZPicture = 0;
constexpr int kZButton = 2;
constexpr int kZOverlay = 3;

constexpr const char* kBackground = "Bg.webp";
constexpr SpriteSpec kFigure{"Drelvan0.webp", {96.5f, 565}};
constexpr SpriteSpec kShadow{"DrelvanShadow.webp", {101, 448}};
constexpr const char* kTitle = "Title.webp";
constexpr const char* kTitleKorean = "TitleK.webp";
constexpr eng::Vec2 kTitlePosition{330, 555};
constexpr int kKoreanLanguage = 1;
constexpr const char* kBar = "Bar.webp";
constexpr float kBarY = 29.5f;
constexpr float kBarScaleY = 1.2f;

// Registered in this order; the promotion icon comes between the two rows.
constexpr ButtonSpec kButtons[] = {
    {TAG_BACK, {"Back.webp", {33, 690}}},
    {TAG_OPTION, {"Option.webp", {446, 690}}},
    {TAG_CLASSIC, {"MenuClassic.png", {120, 332}}},
    {TAG_SURVIVAL, {"MenuSurvival.png", {359, 332}}},
    {TAG_TWO_PLAYER, {"MenuTwoplayer.png", {240, 231}}},
    {TAG_ACHIEVEMENTS, {"MenuAchieve.png", {80, 131}}},
    {TAG_MORE_GAMES, {"MenuMore.png", {240, 131}}},
    {TAG_LEADERBOARDS, {"MenuLeader.png", {400, 131}}},
    {TAG_SHARE, {"BottomShare.webp", {185, 30}}},
};
constexpr ButtonSpec kVideoButton{TAG_VIDEO, {"etc/youtube_480x800.png", {315, 30}, Source::File}};
constexpr ButtonSpec kFaceButton{TAG_FACE, {"BottomFace.webp", {315, 30}}};
constexpr ButtonSpec kButtonsAfterPromo[] = {
    {TAG_GAME_MENU, {"BottomControl.webp", {445, 30}}},
    {TAG_MORE_GAMES, {"etc/more_480x800.png", {55, 30}, Source::File}},
};
// dGamehandler::promoButton names the icon the next menu shows, by the host message it sends; it
// alternates on every new menu.
constexpr int kPromoVideoNext = 99;
constexpr int kPromoFaceNext = 102;

// Bobbing of the figure: points per second, shadow scale per second, the turning heights, and the
// longest frame time taken into account.
constexpr float kBobSpeed = 20;
constexpr float kShadowScaleSpeed = 0.2f;
constexpr float kBobLowest = 555;
constexpr float kBobHighest = 565;
constexpr float kLongestStep = 0.1f;

// Ropes run from these points of the figure straight up to the top of the window.
constexpr eng::Vec2 kRopeOffsets[] = {{-71, 26}, {-45, -64}, {-47, 21}, {-24, -50}, {0, 100},
                                      {32, -49}, {44, 28},   {56, -64}, {70, 35}};
constexpr float kRopeWidth = 2;
constexpr eng::Color4B kRopeColor{142, 164, 175, 255};
constexpr float kRopeGlobalZ = 0;

// Host message arguments.
constexpr int kFromMenu = 30;
constexpr int kFromInvitation = 31;
constexpr int kEventMenuBuilt = 19;
constexpr int kEventSurvival = 27;
constexpr int kEventTwoPlayer = 28;
// Host message 61 carries the category code less this.
constexpr int kCategoryBoardOffset = 80;

// Hints given once, on the very first start.
constexpr int kFirstStartHints = 5;

}  // namespace mainmenu
