// ScreenSprites.cpp
#include "menus/ScreenSprites.h"

namespace screen {

eng::Sprite* makeSprite(const SpriteSpec& spec) {
    eng::Sprite* sprite = spec.source == Source::Frame ? eng::Sprite::createWithSpriteFrameName(spec.name)
                                                       : eng::Sprite::create(spec.name);
    if (sprite) sprite->setPosition(spec.position);
    return sprite;
}

}  // namespace screen
