// Label.h: text in a system font, left aligned, wrapped at a width when one is given, rasterised
// at the screen's pixel scale so it stays sharp when the window scales the picture.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace eng {

class Label : public Node {
public:
    // dimensions.width > 0 wraps lines at that width.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       Size dimensions = Size());
    void setString(const std::string& text);
    const std::string& getString() const { return style_.text; }
    void setTextColor(Color4B color);
    const TextStyle& style() const { return style_; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    Size getContentSizeNow();

    Label();

private:
    // Renders again when the text or the screen's pixel scale changed.
    void render();
    Size textSize() const;  // the texture's size in points
    TextStyle style_;
    RefPtr<Texture2D> texture_;
    bool dirty_ = true;
};

}  // namespace eng
