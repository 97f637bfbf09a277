// WindowInputTest.cpp: F11 toggles the window's full screen and reaches neither the game nor the
// host; the other function keys go to the host. A window of SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/backends/sdl/WindowInput.h"

namespace eng {
namespace {

// Feeds hand-made key events straight into WindowInput, without SDL's event queue, and watches two
// results: the window's full screen flag and the numbers passed to the functionKey hook. SetUp
// builds a hidden window, a software renderer and a hook that appends to hostKeys. A test creates
// the input object itself, once those exist, and then sends keys through key().
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        window = SDL_CreateWindow("drelvan", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        hooks.functionKey = [this](int number) { hostKeys.push_back(number); };
    }

    void TearDown() override {
        // gtest calls TearDown even when SetUp skipped or failed an assertion, so either pointer
        // may still be null. The renderer goes first because it belongs to the window.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ::unsetenv("SDL_VIDEODRIVER");
    }

    void key(SDL_Keycode code, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = code;
        input->handle(event);
    }

    // SDL's desktop full screen flag contains the plain full screen bit, so this is true for both
    // kinds.
    bool fullScreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    EngineHooks hooks;
    std::vector<int> hostKeys;
    std::unique_ptr<WindowInput> input;
};

TEST_F(WindowInputTest, F11TogglesFullScreenOncePerPressAndGoesNowhereElse) {
    input = std::make_unique<WindowInput>(window, renderer, hooks);
    struct Step {
        const char* what;
        bool down;
        bool repeat;
        bool fullAfter;
    };
    // The steps build on each other: every row starts from the window state the row before left
    // behind.
    const Step steps[] = {
        {"a press goes full screen", true, false, true},
        {"held, the repeats change nothing", true, true, true},
        {"the release changes nothing", false, false, true},
        {"the next press comes back to the window", true, false, false},
        {"its release", false, false, false},
    };
    for (const Step& step : steps) {
        key(SDLK_F11, step.down, step.repeat);
        EXPECT_EQ(fullScreen(), step.fullAfter) << step.what;
    }
    EXPECT_TRUE(hostKeys.empty()) << "F11 is the window's own";

    key(SDLK_F2, true);
    key(SDLK_F2, false);
    // Press and release together give a single 2, so the host hears one call per stroke.
    EXPECT_EQ(hostKeys, std::vector<int>{2});
    EXPECT_FALSE(fullScreen());
}

}  // namespace
}  // namespace eng
