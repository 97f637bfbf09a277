// Sprite.h: a node that draws a sprite frame, an image file, or a plain rectangle.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

namespace eng {

class Sprite : public Node {
public:
    // An untextured sprite of no size; setTextureRect gives it one (drawn in its colour, white).
    static Sprite* create();
    // The whole image of an asset file.
    static Sprite* create(const std::string& file);
    // An untextured rectangle of rect's size, drawn in the default white.
    static Sprite* createWithRect(const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the sheets hold no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    void setSpriteFrame(SpriteFrame* frame);
    // False (the sprite unchanged) when the name is unknown.
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture2D* getTexture() const { return frame_ ? frame_->texture() : nullptr; }
    void setTextureRect(const Rect& rect);
    void setFlippedX(bool flip) { flipX_ = flip; }
    void setFlippedY(bool flip) { flipY_ = flip; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite();

protected:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace eng
