// Action.cpp
#include "engine/core/Action.h"

#include <algorithm>

namespace eng {

// Counts an interval action's elapsed time and passes it to update as progress from 0 to 1; a
// negative duration becomes 0.
ActionInterval::ActionInterval(float duration) { duration_ = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    stepped_ = false;
}

void ActionInterval::step(float dt) {
    stepped_ = true;
    elapsed_ += dt;
    // A zero duration goes straight to 1, which avoids dividing by zero; 0.5 of 2 seconds gives
    // 0.25.
    float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    update(std::max(0.0f, t));
}

}  // namespace eng
