// ScreenSprites.cpp
#include "menus/ScreenSprites.h"

#include "engine/core/Director.h"
#include "stage/SafeareaManager.h"

namespace screen {

// Turns layout rows into placed sprites, from a sheet frame or an image file as the row says, and
// builds the dimming that lies behind overlays.
eng::Sprite* makeSprite(const SpriteSpec& spec) {
    eng::Sprite* sprite = spec.source == Source::Frame ? eng::Sprite::createWithSpriteFrameName(spec.name)
                                                       : eng::Sprite::create(spec.name);
    if (sprite) sprite->setPosition(spec.position);
    return sprite;
}

eng::Sprite* makeDimming(const char* frame, uint8_t opacity) {
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Sprite* dim = eng::Sprite::createWithSpriteFrameName(frame);
    if (!dim) {
        // The plain rectangle then passes through the same placing, opacity and scaling as the
        // sheet picture, so callers need not tell them apart.
        dim = eng::Sprite::createWithRect(eng::Rect(0, 0, win.width, win.height));
        dim->setColor(eng::Color3B::black());
    }
    dim->setPosition(win.width / 2, win.height / 2);
    dim->setOpacity(opacity);
    eng::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();
    dim->setScale(bgScale.x, bgScale.y);
    return dim;
}

}  // namespace screen
