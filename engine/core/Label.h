// Label.h: text in a system font, left aligned, wrapped at a width when one is given.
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
    void render();
    TextStyle style_;
    RefPtr<Texture2D> texture_;
    bool dirty_ = true;
};

}  // namespace eng
