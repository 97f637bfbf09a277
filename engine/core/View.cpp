// View.cpp
#include "engine/core/View.h"

#include <algorithm>

namespace eng {

// Computes the scale and offset that place the design space on the frame, and converts points
// between the two. Setting the frame size or a valid design size runs update(), whose results the
// other methods read. A new view uses its frame size as the design size, which gives a scale of 1
// for a non-empty frame.
View* View::create(const std::string& name, Size frameSize) {
    auto* view = new View(name, frameSize);
    view->autorelease();
    view->design_ = frameSize;
    view->update();
    return view;
}

void View::setFrameSize(Size size) {
    frame_ = size;
    update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    design_ = Size(width, height);
    policy_ = policy;
    update();
}

void View::update() {
    // An empty size would cause a division by zero, so the previous scale and origin are kept.
    if (design_.width <= 0 || design_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) return;
    // A 960x1200 frame and a 480x800 design give 2 and 1.5. NoBorder takes 2 for both axes,
    // ShowAll takes 1.5.
    float sx = frame_.width / design_.width;
    float sy = frame_.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            sx = sy;
            break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            break;
        case ResolutionPolicy::ExactFit:
        case ResolutionPolicy::Unknown:
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    // Centres the scaled design. In that example NoBorder gives a y of -200, cropping both ends
    // equally, and ShowAll gives an x of 120 as a side border.
    viewportOrigin_ =
        Vec2((frame_.width - design_.width * sx) / 2, (frame_.height - design_.height * sy) / 2);
}

Size View::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return Size(std::min(design_.width, frame_.width / scaleX_),
                    std::min(design_.height, frame_.height / scaleY_));
    return design_;
}

Vec2 View::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return Vec2((design_.width - visible.width) / 2, (design_.height - visible.height) / 2);
}

// Design y grows upwards and frame y downwards, hence the flip. In the NoBorder example design y
// 700 lands on frame y 0.
Vec2 View::designToFrame(Vec2 design) const {
    return Vec2(viewportOrigin_.x + design.x * scaleX_,
                viewportOrigin_.y + (design_.height - design.y) * scaleY_);
}

Vec2 View::frameToDesign(Vec2 frame) const {
    return Vec2((frame.x - viewportOrigin_.x) / scaleX_,
                design_.height - (frame.y - viewportOrigin_.y) / scaleY_);
}

}  // namespace eng
