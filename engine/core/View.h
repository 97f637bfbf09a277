// View.h: the drawing surface's size in pixels and how the design space is fitted to it.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

enum class ResolutionPolicy {
    ExactFit,  // stretched in both directions: no borders, no cropping
    NoBorder,  // uniform scale that fills the frame, cropping one direction
    ShowAll,   // uniform scale that shows everything, with borders
    FixedHeight,
    FixedWidth,
    Unknown,
};

class View : public Ref {
public:
    static View* create(const std::string& name, Size frameSize);
    const std::string& name() const { return name_; }

    void setFrameSize(Size size);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The part of the design space that is on screen, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Design point -> frame pixel (y down) and back.
    Vec2 designToFrame(Vec2 design) const;
    Vec2 frameToDesign(Vec2 frame) const;
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

private:
    View(std::string name, Size frame) : name_(std::move(name)), frame_(frame) {}
    void update();
    std::string name_;
    Size frame_, design_;
    ResolutionPolicy policy_ = ResolutionPolicy::Unknown;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 viewportOrigin_;  // pixels from the frame's top-left to the design space's
};

}  // namespace eng
