// WindowLoop.cpp
#include "engine/backends/sdl/WindowLoop.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/StatusLine.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {

constexpr int kDesignWidth = 480, kDesignHeight = 800;
constexpr int kMouseTouch = 0;

KeyCode keyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return keyForLetter(static_cast<char>('a' + (key - SDLK_a)));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_BACKSPACE:
            return KeyCode::Back;
        case SDLK_RETURN:
            return KeyCode::Enter;
        default:
            return KeyCode::None;
    }
}

// 1 for F1 .. 12 for F12, else 0.
int functionKeyNumber(SDL_Keycode key) { return key >= SDLK_F1 && key <= SDLK_F12 ? 1 + (key - SDLK_F1) : 0; }

// A window that fits the screen with room for the desktop's bars.
void windowSize(int scalePercent, int& w, int& h) {
    int percent = scalePercent;
    if (percent == 0) {
        SDL_Rect usable{0, 0, kDesignWidth, kDesignHeight};
        SDL_GetDisplayUsableBounds(0, &usable);
        percent = std::clamp(usable.h * 90 / kDesignHeight, 40, 100);
    }
    w = kDesignWidth * percent / 100;
    h = kDesignHeight * percent / 100;
}

class WindowInput {
public:
    WindowInput(SDL_Window* window, SDL_Renderer* renderer, const EngineHooks& hooks)
        : window_(window), renderer_(renderer), hooks_(hooks) {}

    // Window coordinates -> design points, through the view (output pixels may be denser).
    Vec2 toDesign(float x, float y) const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const View* view = Director::instance().getView();
        Vec2 pixels(x * static_cast<float>(ow) / static_cast<float>(ww),
                    y * static_cast<float>(oh) / static_cast<float>(wh));
        return view ? view->frameToDesign(pixels) : pixels;
    }

    void handle(const SDL_Event& e) {
        Director& d = Director::instance();
        Application* app = Application::getInstance();
        switch (e.type) {
            case SDL_QUIT:
                d.end();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    d.touchBegan(kMouseTouch,
                                 toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    d.touchMoved(kMouseTouch,
                                 toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = false;
                    d.touchEnded(kMouseTouch,
                                 toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                Vec2 at =
                    toDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                if (e.type == SDL_FINGERDOWN) d.touchBegan(id, at);
                if (e.type == SDL_FINGERMOTION) d.touchMoved(id, at);
                if (e.type == SDL_FINGERUP) d.touchEnded(id, at);
                break;
            }
            case SDL_TEXTINPUT:
                StatusLine::instance().type(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (hostTakesKey(e.key)) break;
                if (!e.key.repeat && keyFor(e.key.keysym.sym) != KeyCode::None)
                    d.keyPressed(keyFor(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                if (StatusLine::instance().asking() || functionKeyNumber(e.key.keysym.sym) > 0) break;
                if (keyFor(e.key.keysym.sym) != KeyCode::None) d.keyReleased(keyFor(e.key.keysym.sym));
                break;
            case SDL_WINDOWEVENT:
                if (!app) break;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int ow = 0, oh = 0;
                    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
                    app->applicationScreenSizeChanged(ow, oh);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    app->applicationDidEnterBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    app->applicationWillEnterForeground();
                }
                break;
            default:
                break;
        }
    }

private:
    // The status line's asked-for text, then the function keys the game does not use, go to the host.
    bool hostTakesKey(const SDL_KeyboardEvent& key) {
        StatusLine& line = StatusLine::instance();
        if (line.asking()) {
            if (key.keysym.sym == SDLK_BACKSPACE)
                line.erase();
            else if (key.keysym.sym == SDLK_KP_ENTER)
                line.submit();
            else
                line.takeKey(keyFor(key.keysym.sym));
            return true;
        }
        int number = functionKeyNumber(key.keysym.sym);
        if (number == 0) return false;
        if (!key.repeat && hooks_.functionKey) hooks_.functionKey(number);
        return true;
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    const EngineHooks& hooks_;
    bool mouseDown_ = false;
};

}  // namespace

int runWindowLoop(LoopContext& context) {
    int w = 0, h = 0;
    windowSize(context.options.windowScale, w, h);
    context.window = SDL_CreateWindow("drelvan", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!context.window) {
        std::fprintf(stderr, "drelvan: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(context.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(context.window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "drelvan: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) logDebug("engine", "renderer: %s", info.name);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    int ow = w, oh = h;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (!context.launch(renderer, Size(static_cast<float>(ow), static_cast<float>(oh)))) return 1;
    context.device->setPresent(true);

    Director& director = Director::instance();
    WindowInput input(context.window, renderer, context.hooks);
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director.hasEnded()) {
        SDL_Event event;
        // A stopped loop (minimised) sleeps in the event queue instead of spinning.
        if (!director.isAnimating() && SDL_WaitEventTimeout(&event, 100)) input.handle(event);
        while (SDL_PollEvent(&event)) input.handle(event);
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        if (!director.isAnimating()) continue;
        director.mainLoop(static_cast<float>(std::min(dt, 0.25)));
        // The frame cap holds even with vsync: some drivers report vsync and do not wait.
        double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        double rest = director.getAnimationInterval() - spent;
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    return 0;
}

}  // namespace eng
