// FocusRing.cpp
#include "ui/FocusRing.h"

#include <algorithm>
#include <array>

#include "engine/core/Renderer.h"

namespace ui {
namespace {

constexpr float kGap = 4;        // points between the button and the band
constexpr float kEdgeWidth = 8;  // the dark edge, under the band
// Lines are centred on a frame 4 points outside the button, so the edge covers 0 to 8 points from
// it and the band 2 to 6, leaving 2 points of dark on either side.
constexpr float kBandWidth = 4;
constexpr eng::Color4B kEdgeColor{20, 24, 40, 255};
constexpr eng::Color4B kBandColor{255, 222, 40, 255};

}  // namespace

FocusRing* FocusRing::create(std::function<eng::Sprite*()> focused) {
    auto* ring = eng::createNode<FocusRing>();
    if (ring) ring->focused_ = std::move(focused);
    return ring;
}

eng::Rect FocusRing::worldBox(const eng::Node* button) {
    eng::AffineTransform toWorld = button->nodeToWorldTransform();
    eng::Size size = button->getContentSize();
    // All four corners are needed because rotation or mirroring can make any of them the extreme
    // one. The result is upright: a 10 by 10 button turned by 45 degrees gives a box about 14.1 on
    // a side.
    std::array<eng::Vec2, 4> corners = {toWorld.apply({0, 0}), toWorld.apply({size.width, 0}),
                                        toWorld.apply({0, size.height}),
                                        toWorld.apply({size.width, size.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

void FocusRing::draw(eng::Renderer& renderer, const eng::AffineTransform& /*nodeToWorld*/) {
    eng::Sprite* button = focused_ ? focused_() : nullptr;
    if (!button) return;
    eng::Rect box = worldBox(button);
    float x0 = box.minX() - kGap, x1 = box.maxX() + kGap, y0 = box.minY() - kGap, y1 = box.maxY() + kGap;
    // The edges are captured by value and the button not at all, so the drawing can run after this
    // method has returned.
    renderer.addCustom(getGlobalZOrder(), [x0, x1, y0, y1](eng::Renderer& r) {
        // The order matters: drawn second, the wider edge would cover the band.
        for (auto [width, color] : {std::pair{kEdgeWidth, kEdgeColor}, std::pair{kBandWidth, kBandColor}}) {
            // Each side runs past the corners by half its width, so the corners close.
            float h = width / 2;
            r.drawLine({x0 - h, y0}, {x1 + h, y0}, width, color);
            r.drawLine({x0 - h, y1}, {x1 + h, y1}, width, color);
            r.drawLine({x0, y0 - h}, {x0, y1 + h}, width, color);
            r.drawLine({x1, y0 - h}, {x1, y1 + h}, width, color);
        }
    });
}

}  // namespace ui
