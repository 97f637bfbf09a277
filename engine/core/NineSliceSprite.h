// NineSliceSprite.h: a frame cut into a 3 x 3 grid so it stretches to any content size with its
// corners kept at their own size.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

namespace eng {

class NineSliceSprite : public Node {
public:
    // capInsets: the centre cell in the frame's own points; an empty rect takes the middle third.
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name, Rect capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, Rect capInsets = Rect());
    void setPreferredSize(Size size) { setContentSize(size); }
    Rect capInsets() const { return insets_; }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    NineSliceSprite();

private:
    RefPtr<SpriteFrame> frame_;
    Rect insets_;
};

}  // namespace eng
