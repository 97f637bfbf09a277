// KeyFocus.h: which button the keyboard's focus moves to. Buttons are taken in their visual order
// (rows from the top, left to right within a row); Tab steps through that order, the arrows go to
// the nearest button that way.
#pragma once

#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"

namespace ui {

// Whether the key moves the focus.
bool isFocusMove(eng::KeyCode key);

// Indexes of `boxes` (world space) in visual order.
std::vector<int> visualOrder(const std::vector<eng::Rect>& boxes);

// The index the focus goes to from `current` (-1: nothing focused yet: the first in visual
// order), or -1 when there are no boxes.
int moveFocus(const std::vector<eng::Rect>& boxes, int current, eng::KeyCode key);

}  // namespace ui
