// FocusRing.h: the frame drawn around the button that has the keyboard's focus: a bright band
// in a dark edge, a little outside the button, on top of the layer's other children.
#pragma once

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace ui {

class FocusRing : public eng::Node {
public:
    // `focused` answers the button to frame (null: nothing shown); asked at every draw, so the
    // ring follows a button that moves.
    static FocusRing* create(std::function<eng::Sprite*()> focused);
    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) override;

    // The button's outline in world space.
    static eng::Rect worldBox(const eng::Node* button);

private:
    std::function<eng::Sprite*()> focused_;
};

}  // namespace ui
