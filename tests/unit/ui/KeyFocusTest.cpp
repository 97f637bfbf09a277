// KeyFocusTest.cpp: the focus moves through buttons in their visual order and along the arrows.
#include <gtest/gtest.h>

#include "ui/KeyFocus.h"

namespace {

using eng::KeyCode;
using eng::Rect;

// A menu like the title screen's: two buttons in the top row, one wide one, three at the bottom.
// Listed out of order, as screens register them.
const std::vector<Rect> kMenu = {
    Rect(190, 200, 100, 60),  // 0 middle, wide
    Rect(300, 300, 120, 60),  // 1 top right
    Rect(60, 300, 120, 60),   // 2 top left
    Rect(20, 100, 100, 60),   // 3 bottom left
    Rect(360, 104, 100, 60),  // 4 bottom right, a little higher: still the same row
    Rect(190, 100, 100, 60),  // 5 bottom middle
};

TEST(KeyFocus, VisualOrderIsRowsFromTheTopThenLeftToRight) {
    EXPECT_EQ(ui::visualOrder(kMenu), (std::vector<int>{2, 1, 0, 3, 5, 4}));
}

TEST(KeyFocus, MovesAlongTheKeys) {
    struct Case {
        int from;
        KeyCode key;
        int to;
    };
    for (const Case& c : {
             Case{-1, KeyCode::Down, 2},  // nothing focused: the first button
             Case{2, KeyCode::Tab, 1},
             Case{4, KeyCode::Tab, 2},  // wraps
             Case{2, KeyCode::BackTab, 4},
             Case{2, KeyCode::Right, 1},
             Case{1, KeyCode::Right, 0},  // past the row's end: on along the order
             Case{2, KeyCode::Down, 0},
             Case{0, KeyCode::Down, 5},
             Case{0, KeyCode::Up, 2},
             Case{5, KeyCode::Left, 3},
             Case{4, KeyCode::Left, 5},
             Case{3, KeyCode::Up, 0},
         }) {
        EXPECT_EQ(ui::moveFocus(kMenu, c.from, c.key), c.to)
            << "from " << c.from << " key " << static_cast<int>(c.key);
    }
    EXPECT_EQ(ui::moveFocus({}, -1, KeyCode::Tab), -1);
    EXPECT_EQ(ui::moveFocus({Rect(0, 0, 10, 10)}, 0, KeyCode::Right), 0);
}

TEST(KeyFocus, OnlyArrowsAndTabMoveTheFocus) {
    for (KeyCode key :
         {KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right, KeyCode::Tab, KeyCode::BackTab})
        EXPECT_TRUE(ui::isFocusMove(key));
    for (KeyCode key : {KeyCode::Enter, KeyCode::Space, KeyCode::Back, KeyCode::A, KeyCode::None})
        EXPECT_FALSE(ui::isFocusMove(key));
}

}  // namespace
