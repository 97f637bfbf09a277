// WindowGeometryTest.cpp: the remembered window place survives damaged files; the letterbox keeps
// the game's shape in any window.
#include <gtest/gtest.h>

#include "engine/backends/sdl/WindowGeometry.h"
#include "engine/backends/sdl/WindowInput.h"

namespace eng {
namespace {

// Checks window placement as plain arithmetic and text, with no window opened. Position and size
// must survive a round trip through text, negative x included, and malformed or out-of-range text
// must be refused. The letterbox cases then pin down the 480 by 800 shape in windows that are too
// wide, too tall or tiny.
TEST(WindowGeometry, ReadsWhatItWritesAndRefusesDamagedFiles) {
    WindowGeometry g{-20, 35, 600, 1000};
    WindowGeometry back;
    ASSERT_TRUE(parseWindowGeometry(formatWindowGeometry(g), back));
    EXPECT_EQ(back.x, -20);
    EXPECT_EQ(back.y, 35);
    EXPECT_EQ(back.width, 600);
    EXPECT_EQ(back.height, 1000);

    for (const char* bad : {"", "10 10 600", "10 10 600 1000 5", "a b c d", "10 10 0 1000", "10 10 600 99999",
                            "99999999 0 600 1000", "10 10 600 1000x", "1e3 10 600 1000", "\x01\x02\x03"}) {
        // Odd starting values show whether a refused parse wrote to its output.
        WindowGeometry out{1, 2, 3, 4};
        EXPECT_FALSE(parseWindowGeometry(bad, out)) << bad;
        EXPECT_EQ(out.width, 3) << "left as it was";
    }
}

TEST(Letterbox, KeepsTheShapeAndCentresIt) {
    struct Case {
        int w, h;
        SDL_Rect expected;
    };
    for (const Case& c : {Case{480, 800, {0, 0, 480, 800}}, Case{960, 800, {240, 0, 480, 800}},
                          Case{480, 1600, {0, 400, 480, 800}}, Case{1920, 1080, {636, 0, 648, 1080}},
                          Case{1, 1, {0, 0, 1, 1}}}) {
        // For 1920x1080 the height limits: 1080 * 480 / 800 = 648 wide, and (1920 - 648) / 2 = 636
        // on the left. In a 1x1 window the width stays 1 instead of rounding down to nothing.
        SDL_Rect box = letterbox(c.w, c.h);
        EXPECT_EQ(box.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(box.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(box.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(box.h, c.expected.h) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace eng
