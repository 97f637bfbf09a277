// Label.cpp
#include "engine/core/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace eng {
namespace {

// Pixels per design point on screen, in eighths, so text is rasterised at the size it is shown.
float screenPixelScale() {
    const View* view = Director::instance().getView();
    // The smaller scale is used when the axes differ, and 1 when there is no view yet.
    float scale = view ? std::min(view->scaleX(), view->scaleY()) : 1.0f;
    // A scale of 1.3 gives 10.4 eighths, rounded to 10, so 1.25. Small changes in window size thus
    // often keep the same value and spare a new texture.
    return std::clamp(std::round(scale * 8) / 8, 0.5f, 4.0f);
}

}  // namespace

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   Size dimensions) {
    auto* label = createNode<Label>();
    if (!label) return nullptr;
    label->style_.text = text;
    label->style_.fontName = fontName;
    label->style_.fontSize = fontSize;
    label->style_.maxWidth = dimensions.width;
    // Rendered at once so the content size is set before the caller lays the label out.
    label->render();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == style_.text) return;
    style_.text = text;
    dirty_ = true;
    render();
}

void Label::setTextColor(Color4B color) {
    // Colour and alpha live in the node and tint the quad in draw, so no new texture is needed.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

Size Label::getContentSizeNow() {
    render();
    return contentSize_;
}

void Label::render() {
    float scale = screenPixelScale();
    // Exact comparison works because both values come from the same rounding to eighths.
    if (!dirty_ && scale == style_.pixelScale) return;
    dirty_ = false;
    style_.pixelScale = scale;
    TextureLoader* loader = TextureCache::instance().loader();
    texture_ = (loader && !style_.text.empty()) ? loader->renderText(style_) : nullptr;
    // Without a texture the box has no height but keeps the wrap width.
    Size size = texture_ ? textSize() : Size(style_.maxWidth, 0);
    // A wrapped label keeps its full width even when the lines are shorter.
    if (style_.maxWidth > 0) size.width = style_.maxWidth;
    setContentSize(size);
}

Size Label::textSize() const {
    // Needs a texture. 300 pixels rendered at scale 1.5 are 200 points wide.
    return Size(static_cast<float>(texture_->width()) / style_.pixelScale,
                static_cast<float>(texture_->height()) / style_.pixelScale);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The screen scale may have changed since the last frame.
    render();
    if (!texture_ || getOpacity() == 0) return;
    Size t = textSize();
    // Text starts at the left edge and the top of the content box.
    float y0 = contentSize_.height - t.height;
    QuadCommand quad;
    quad.texture = texture_.get();
    quad.textureRect =
        Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
    // Corner order is bottom left, bottom right, top left, top right.
    quad.corners[0] = nodeToWorld.apply({0, y0});
    quad.corners[1] = nodeToWorld.apply({t.width, y0});
    quad.corners[2] = nodeToWorld.apply({0, y0 + t.height});
    quad.corners[3] = nodeToWorld.apply({t.width, y0 + t.height});
    Color3B c = getColor();
    quad.color = Color4B(c.r, c.g, c.b, getOpacity());
    renderer.addQuad(getGlobalZOrder(), quad);
}

}  // namespace eng
