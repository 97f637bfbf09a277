// NineSliceSprite.cpp
#include "engine/core/NineSliceSprite.h"

#include <algorithm>

#include "engine/core/Renderer.h"

namespace eng {

// Builds a sprite node from a texture frame and, when drawn, queues up to nine quads for it. Both
// factories end in createWithSpriteFrame(), which stores the frame, the centre cell and the
// frame's size as the first content size. draw() works the grid out again on each call from those
// three, so a later size change needs no other update. The default anchor is the middle of the
// content.
NineSliceSprite::NineSliceSprite() { anchor_ = Vec2(0.5f, 0.5f); }

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, Rect capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, Rect capInsets) {
    if (!frame) return nullptr;
    auto* sprite = createNode<NineSliceSprite>();
    if (!sprite) return nullptr;
    sprite->frame_ = frame;
    Size size = frame->rect().size;
    // One side at zero or below discards the whole rectangle, origin included: a 30 x 30 frame
    // then gets a 10 x 10 centre cell at (10, 10).
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0)
        capInsets = Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
    sprite->insets_ = capInsets;
    sprite->setContentSize(size);
    return sprite;
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!frame_ || getOpacity() == 0) return;
    const Rect& tex = frame_->rect();
    // Source columns and rows in frame points (y down inside the texture), and target ones in
    // node points (y up). Corners keep their size unless the content is smaller than both corners.
    float left = insets_.minX(), right = tex.size.width - insets_.maxX();
    float top = insets_.minY(), bottom = tex.size.height - insets_.maxY();
    // The floor of 1 prevents a division by zero when the centre cell spans the whole frame. With
    // left and right both 10, a content width of 100 gives scale 1 and columns 0, 10, 90, 100; a
    // width of 10 gives 0.5 and columns 0, 5, 5, 10.
    float cornerScaleX = std::min(1.0f, contentSize_.width / std::max(1.0f, left + right));
    float cornerScaleY = std::min(1.0f, contentSize_.height / std::max(1.0f, top + bottom));
    float srcX[4] = {0, left, tex.size.width - right, tex.size.width};
    float srcY[4] = {0, top, tex.size.height - bottom, tex.size.height};
    float dstX[4] = {0, left * cornerScaleX, contentSize_.width - right * cornerScaleX, contentSize_.width};
    float dstY[4] = {contentSize_.height, contentSize_.height - top * cornerScaleY, bottom * cornerScaleY, 0};
    Color3B c = getColor();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Insets that touch a frame edge leave a source cell with no area, which has nothing
            // to sample.
            if (srcX[col + 1] <= srcX[col] || srcY[row + 1] <= srcY[row]) continue;
            QuadCommand quad;
            quad.texture = frame_->texture();
            quad.textureRect = Rect(tex.minX() + srcX[col], tex.minY() + srcY[row], srcX[col + 1] - srcX[col],
                                    srcY[row + 1] - srcY[row]);
            // dstY falls as the row grows, so row + 1 is the lower edge and the corners go bottom
            // left, bottom right, top left, top right.
            quad.corners[0] = nodeToWorld.apply({dstX[col], dstY[row + 1]});
            quad.corners[1] = nodeToWorld.apply({dstX[col + 1], dstY[row + 1]});
            quad.corners[2] = nodeToWorld.apply({dstX[col], dstY[row]});
            quad.corners[3] = nodeToWorld.apply({dstX[col + 1], dstY[row]});
            quad.color = Color4B(c.r, c.g, c.b, getOpacity());
            renderer.addQuad(getGlobalZOrder(), quad);
        }
}

}  // namespace eng
