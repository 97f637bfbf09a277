// Placement.h: the two steps every screen repeats when it builds itself from its layout table.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace ui {

// A sheet frame centred at a position; null when the sheets hold no such frame.
inline eng::Sprite* placedFrame(const std::string& name, eng::Vec2 position) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    if (sprite) sprite->setPosition(position);
    return sprite;
}

// Adds a child that may be missing (a frame that failed to load is skipped, not a crash).
inline void addTo(eng::Node* parent, eng::Node* child, int z = 0, int tag = eng::Node::kInvalidTag) {
    if (parent && child) parent->addChild(child, z, tag);
}

}  // namespace ui
