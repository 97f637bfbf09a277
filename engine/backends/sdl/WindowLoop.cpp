// WindowLoop.cpp
#include "engine/backends/sdl/WindowLoop.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/backends/sdl/RendererChoice.h"
#include "engine/backends/sdl/WindowGeometry.h"
#include "engine/backends/sdl/WindowInput.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Trace.h"

namespace eng {
namespace {

constexpr int kDesignWidth = 480, kDesignHeight = 800;
// The longest an idle loop sleeps: the host's own timers are polled once per frame.
constexpr int kMaxIdleMillis = 100;
constexpr const char* kIconAsset = "icons/hicolor/64x64/apps/drelvan.png";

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

// The remembered place, when it is still on one of the displays.
bool rememberedGeometry(WindowGeometry& out) {
    std::string text = FileUtils::instance().getStringFromFile(windowGeometryPath());
    if (!parseWindowGeometry(text, out)) return false;
    SDL_Point centre{out.x + out.width / 2, out.y + out.height / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) return true;
    }
    return false;
}

SDL_Window* openWindow(const RunOptions& options) {
    int w = 0, h = 0;
    windowSize(options.windowScale, w, h);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    WindowGeometry last;
    if (options.windowScale == 0 && rememberedGeometry(last)) {
        x = last.x;
        y = last.y;
        w = last.width;
        h = last.height;
    }
    SDL_Window* window =
        SDL_CreateWindow("drelvan", x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return nullptr;
    std::string icon = FileUtils::instance().fullPathForFilename(kIconAsset);
    if (SDL_Surface* picture = icon.empty() ? nullptr : IMG_Load(icon.c_str())) {
        SDL_SetWindowIcon(window, picture);
        SDL_FreeSurface(picture);
    }
    return window;
}

// Kept for the next start: the last size and place the window had while it was not full screen.
// Written when the loop next goes idle after a change, so a game that is killed keeps it too.
class GeometryKeeper {
public:
    explicit GeometryKeeper(SDL_Window* window) : window_(window) {
        note();
        changed_ = false;
    }
    void note() {
        if (SDL_GetWindowFlags(window_) &
            (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
            return;
        WindowGeometry now;
        SDL_GetWindowPosition(window_, &now.x, &now.y);
        SDL_GetWindowSize(window_, &now.width, &now.height);
        std::string text = formatWindowGeometry(now);
        if (text != formatWindowGeometry(last_)) changed_ = true;
        last_ = now;
    }
    void saveIfChanged() {
        WindowGeometry checked;
        if (!changed_ || !parseWindowGeometry(formatWindowGeometry(last_), checked)) return;
        changed_ = false;
        FileUtils::writeFileAtomically(windowGeometryPath(), formatWindowGeometry(last_));
    }

private:
    SDL_Window* window_;
    WindowGeometry last_;
    bool changed_ = false;
};

// The game's surface attributes shape the window's drawing surface, so they go to SDL before
// the window is made; renderers that draw through OpenGL honour them.
void applySurfaceAttributes(const SurfaceAttributes& a) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}

// What a benchmark reads from the trace: when the first frame reached the screen (wall clock, to
// compare with the launch), and how long after a key or click its frame was shown.
class ShownTrace {
public:
    void input(const SDL_Event& event) {
        bool key = event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN;
        if (key && pendingSince_ == 0) pendingSince_ = event.common.timestamp;
    }
    void frame(bool drawn) {
        if (!drawn || !Trace::instance().enabled()) return;
        if (!first_) {
            first_ = true;
            auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            Trace::instance().event("shown", {{"wallMs", Trace::num(wall.count())}});
        }
        if (pendingSince_ != 0) {
            Trace::instance().event("drawn", {{"afterInputMs", Trace::num(SDL_GetTicks() - pendingSince_)}});
            pendingSince_ = 0;
        }
    }

private:
    bool first_ = false;
    Uint32 pendingSince_ = 0;
};

}  // namespace

int runWindowLoop(LoopContext& context) {
    applySurfaceAttributes(Application::surfaceAttributes());
    context.window = openWindow(context.options);
    if (!context.window) {
        std::fprintf(stderr, "drelvan: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = createWindowRenderer(context.window);
    if (!renderer) {
        std::fprintf(stderr, "drelvan: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_Rect box = fitViewport(renderer);
    if (!context.launch(renderer, Size(static_cast<float>(box.w), static_cast<float>(box.h)))) return 1;
    context.device->setPresent(true);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        context.device->setPartialWindow(context.window);

    Director& director = Director::instance();
    director.renderer().setSkipUnchanged(true);
    // Work posted from another thread (an HTTP answer) wakes a loop asleep in the event queue.
    Uint32 wakeEvent = SDL_RegisterEvents(1);
    MainThreadQueue::instance().setWakeHook([wakeEvent] {
        SDL_Event wake{};
        wake.type = wakeEvent;
        SDL_PushEvent(&wake);
    });
    WindowInput input(context.window, renderer, context.hooks);
    GeometryKeeper geometry(context.window);
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    auto seconds = [frequency](Uint64 from, Uint64 to) {
        return static_cast<double>(to - from) / static_cast<double>(frequency);
    };
    ShownTrace shown;
    auto handle = [&](const SDL_Event& event) {
        shown.input(event);
        input.handle(event);
        if (event.type == SDL_WINDOWEVENT) geometry.note();
    };
    while (!director.hasEnded()) {
        SDL_Event event;
        // Nothing to animate: sleep in the event queue until input or the next timer.
        double idle = director.isAnimating() ? director.idleSeconds() : kMaxIdleMillis / 1000.0;
        if (idle > 0) {
            geometry.saveIfChanged();
            int wait = std::clamp(static_cast<int>(idle * 1000), 1, kMaxIdleMillis);
            if (SDL_WaitEventTimeout(&event, wait)) handle(event);
        }
        while (SDL_PollEvent(&event)) handle(event);
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = seconds(last, now);
        last = now;
        if (!director.isAnimating()) continue;
        if (const View* view = director.getView()) director.renderer().setPixelsPerPoint(view->scaleX());
        director.mainLoop(static_cast<float>(std::min(dt, 0.25)));
        shown.frame(director.lastFrameDrawn());
        // At most the display rate, even with vsync: some drivers report vsync and do not wait.
        double rest = director.getAnimationInterval() - seconds(now, SDL_GetPerformanceCounter());
        if (rest > 0.001 && director.idleSeconds() <= 0) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    MainThreadQueue::instance().setWakeHook(nullptr);
    geometry.saveIfChanged();
    return 0;
}

}  // namespace eng
