// BoardPixelTest.cpp: the board drawn by the SDL software renderer: the ropes show where the
// figure hangs and go when a heart is lost.
#include <cstring>

#include "PlayTestEnv.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "play/BaseScene.h"
#include "play/BoardLayout.h"

namespace {

// Runs the board tests on a real software-drawn surface instead of the recording device the base
// fixture supplies.
class BoardPixels : public PlayTestEnv {
protected:
    void SetUp() override {
        PlayTestEnv::SetUp();
        sdl = std::make_unique<eng::SdlRenderDevice>(sdlRenderer, eng::Director::instance().getView());
        eng::Director::instance().renderer().setDevice(sdl.get());
    }
    void TearDown() override {
        // The base device goes back in before sdl is destroyed, so the renderer is not left
        // holding a pointer to a freed device.
        eng::Director::instance().renderer().setDevice(&device);
        sdl.reset();
        PlayTestEnv::TearDown();
    }
    // Whether the rope colour is drawn within a point of design x at design y.
    bool ropeAt(float x, int y) const {
        // Design y grows upwards while surface rows grow downwards, so y 770 is read from row 29.
        // Both x and y must lie inside the surface.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + (799 - y) * surface->pitch;
        for (int px = static_cast<int>(x) - 1; px <= static_cast<int>(x) + 1; ++px) {
            uint32_t v = 0;
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in the low byte. The top byte
            // is ignored and alpha set to 255 to match kRopeColor.
            std::memcpy(&v, row + 4 * px, sizeof v);
            eng::Color4B c(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v), 255);
            if (c == board::kRopeColor) return true;
        }
        return false;
    }
    std::unique_ptr<eng::SdlRenderDevice> sdl;
};

TEST_F(BoardPixels, TheRopesAboveTheInformationBarFollowTheHearts) {
    useWord("strawberry");
    classicGame(CATEGORY_FOOD, 10);
    BaseScene* scene = run<BaseScene>(BaseScene::scene());
    ASSERT_NE(scene, nullptr);
    constexpr int kAboveBar = 770;
    frames(1);
    for (int i = 0; i < board::kRopeCount; ++i) EXPECT_TRUE(ropeAt(scene->ropePoint[i].x, kAboveBar)) << i;

    // Q is not in the word, so it costs the first heart, and with it the rope at point 3.
    key(eng::KeyCode::Q);
    frames(1);
    EXPECT_FALSE(ropeAt(scene->ropePoint[3].x, kAboveBar));
    EXPECT_TRUE(ropeAt(scene->ropePoint[4].x, kAboveBar));
    EXPECT_TRUE(ropeAt(scene->ropePoint[5].x, kAboveBar));

    // None of these is in the word either. The repeated q costs nothing, so the other eight take
    // the remaining eight hearts.
    for (char c : std::string("xzjkqvuio")) key(eng::keyForLetter(c));
    frames(1);
    ASSERT_EQ(scene->lifeCount, 0);
    for (int i = 0; i < board::kRopeCount; ++i) EXPECT_FALSE(ropeAt(scene->ropePoint[i].x, kAboveBar)) << i;
}

}  // namespace
