// KeyFocus.cpp
#include "ui/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {
namespace {

// Boxes whose centres are closer in height than this share of the lower one sit in one row.
constexpr float kRowShare = 0.5f;
// An arrow goes to the nearest row that way first; sideways distance counts this much.
constexpr float kSidewaysWeight = 0.5f;

bool sameRow(const eng::Rect& a, const eng::Rect& b) {
    return std::fabs(a.midY() - b.midY()) < kRowShare * std::min(a.size.height, b.size.height);
}

}  // namespace

bool isFocusMove(eng::KeyCode key) {
    using K = eng::KeyCode;
    return key == K::Up || key == K::Down || key == K::Left || key == K::Right || key == K::Tab ||
           key == K::BackTab;
}

std::vector<int> visualOrder(const std::vector<eng::Rect>& boxes) {
    std::vector<int> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Design space grows upwards, so the top row has the largest y.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const eng::Rect &ra = boxes[a], &rb = boxes[b];
        if (sameRow(ra, rb)) return ra.midX() < rb.midX();
        return ra.midY() > rb.midY();
    });
    return order;
}

int moveFocus(const std::vector<eng::Rect>& boxes, int current, eng::KeyCode key) {
    if (boxes.empty()) return -1;
    std::vector<int> order = visualOrder(boxes);
    int count = static_cast<int>(order.size());
    auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end()) return order.front();
    int place = static_cast<int>(at - order.begin());
    using K = eng::KeyCode;
    bool forward = key == K::Tab || key == K::Right || key == K::Down;
    int stepped = order[(place + (forward ? 1 : count - 1)) % count];
    if (key == K::Tab || key == K::BackTab) return stepped;

    const eng::Rect& from = boxes[current];
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    // In visual order, so of two equally near buttons the upper left one wins.
    for (int i : order) {
        if (i == current) continue;
        float dx = boxes[i].midX() - from.midX(), dy = boxes[i].midY() - from.midY();
        float ahead = key == K::Right ? dx : key == K::Left ? -dx : key == K::Up ? dy : -dy;
        float sideways = (key == K::Left || key == K::Right) ? std::fabs(dy) : std::fabs(dx);
        // Left and right stay within the row; up and down leave it.
        bool horizontal = key == K::Left || key == K::Right;
        if (ahead <= 0 || (horizontal && !sameRow(boxes[i], from)) ||
            (!horizontal && sameRow(boxes[i], from)))
            continue;
        float score = ahead + kSidewaysWeight * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    // Past the last button that way the focus wraps along the visual order.
    return best >= 0 ? best : stepped;
}

}  // namespace ui
