// FittedLabel.cpp
#include "ui/FittedLabel.h"

#include <cmath>

namespace ui {
namespace {

bool fits(eng::Label* label, eng::Size box) {
    eng::Size size = label->getContentSizeNow();
    return size.width <= box.width && size.height <= box.height;
}

}  // namespace

eng::Label* createFittedLabel(const std::string& text, const std::string& font, float fontSize,
                              eng::Size box) {
    // A size of 24 gives 16.8, floored to 16, so 24 down to 16 are tried in whole steps.
    float smallest = std::floor(fontSize * kSmallestTextShare);
    for (float size = fontSize; size >= smallest; size -= 1) {
        eng::Label* label = eng::Label::createWithSystemFont(text, font, size);
        if (!label || fits(label, box)) return label;
    }
    eng::Label* label = nullptr;
    for (float size = fontSize; size >= smallest; size -= 1) {
        // Only the width is fixed; the height is passed as 0, so fits can measure how tall the
        // wrapped text becomes and compare it with the box.
        label = eng::Label::createWithSystemFont(text, font, size, eng::Size(box.width, 0));
        if (!label || fits(label, box)) return label;
    }
    return label;
}

}  // namespace ui
