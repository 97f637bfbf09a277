// Sprite.cpp
#include "engine/core/Sprite.h"

#include "engine/core/Renderer.h"

namespace eng {

// Draws a sprite frame as a single quad. Files, frame names and plain rectangles all end up as a
// SpriteFrame in frame_, and setting one also resets the content size to the frame's original
// size. On draw, the frame's rectangle is placed inside the content box, carried to world space
// and queued on the renderer.
Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    if (!texture) return nullptr;
    return createWithSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, texture->size().width, texture->size().height)));
}

Sprite* Sprite::createWithRect(const Rect& rect) {
    Sprite* sprite = create();
    if (sprite) sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    setContentSize(frame->originalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    // A frame without a texture makes a solid quad in the sprite's colour, so plain rectangles
    // share the drawing path of pictures.
    frame_ = SpriteFrame::create(nullptr, rect);
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!frame_ || getOpacity() == 0) return;
    const Rect& r = frame_->rect();
    Size original = frame_->originalSize();
    // The trimmed picture sits centred in the original, moved by the frame's offset; the content
    // size may differ from the original when a frame was stretched by setContentSize.
    float sx = original.width > 0 ? contentSize_.width / original.width : 1;
    // An original of zero height keeps scale 1 instead of dividing by zero.
    float sy = original.height > 0 ? contentSize_.height / original.height : 1;
    // With an original 100 wide, a picture 60 wide and offset 5, x0 is 20 + 5 = 25 and x1 is 85; a
    // content width of 200 doubles them to 50 and 170.
    float x0 = ((original.width - r.size.width) / 2 + frame_->offset().x) * sx;
    float y0 = ((original.height - r.size.height) / 2 + frame_->offset().y) * sy;
    float x1 = x0 + r.size.width * sx;
    float y1 = y0 + r.size.height * sy;
    QuadCommand quad;
    quad.texture = frame_->texture();
    quad.textureRect = r;
    // Rotation and flips go along as flags; the corners are those of the upright picture and do
    // not change with them.
    quad.rotated = frame_->rotated();
    quad.flipX = flipX_;
    quad.flipY = flipY_;
    quad.corners[0] = nodeToWorld.apply({x0, y0});
    quad.corners[1] = nodeToWorld.apply({x1, y0});
    quad.corners[2] = nodeToWorld.apply({x0, y1});
    quad.corners[3] = nodeToWorld.apply({x1, y1});
    Color3B c = getColor();
    quad.color = Color4B(c.r, c.g, c.b, getOpacity());
    renderer.addQuad(getGlobalZOrder(), quad);
}

}  // namespace eng
