// FittedLabel.h: a label made to fit a box: the largest size down to a floor that fits on the
// text's own lines; failing that, wrapped at the box's width, shrinking again until it fits.
#pragma once

#include <string>

#include "engine/core/Label.h"

namespace ui {

// The smallest size tried, as a share of the size asked for.
constexpr float kSmallestTextShare = 0.7f;

// Null when the label cannot be made; the smallest wrapped try when nothing fits.
eng::Label* createFittedLabel(const std::string& text, const std::string& font, float fontSize,
                              eng::Size box);

}  // namespace ui
