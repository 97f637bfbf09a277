// ScreenSprites.h: the rows of the screens' layout tables and the sprites they turn into.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Sprite.h"

namespace screen {

enum class Source { Frame, File };

// A picture of a screen: a sheet frame or an image file, centred at a position.
struct SpriteSpec {
    const char* name;
    eng::Vec2 position;
    Source source = Source::Frame;
};

// A registered button: its tag and its picture.
struct ButtonSpec {
    int tag;
    SpriteSpec sprite;
};

// The sprite of a table row, placed; null when the sheets or files hold no such picture.
eng::Sprite* makeSprite(const SpriteSpec& spec);

// A sheet frame centred at a position; null when missing.
inline eng::Sprite* makeFrame(const char* name, eng::Vec2 position) { return makeSprite({name, position}); }

// The full-screen dimming behind an overlay, at an opacity, scaled by the background scale. Without
// the sheet it is a dark rectangle, so the overlay stays modal.
eng::Sprite* makeDimming(const char* frame, uint8_t opacity);

}  // namespace screen
