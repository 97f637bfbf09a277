// WindowInput.cpp
#include "engine/backends/sdl/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/StatusLine.h"

namespace eng {
namespace {

// Takes SDL events and hands them on: pointer events to the Director as touches, keys to the
// status line, the host or the game, and window changes to the Application. Pointer positions go
// through the same letterbox that sets the viewport, so a touch lands on what is drawn there;
// change the two together. A mouse press is remembered, because motion and release count only
// after one. The mouse uses touch number 0.
constexpr int kMouseTouch = 0;

// Keys without a counterpart give None, which handleKey drops.
KeyCode keyFor(const SDL_Keysym& sym) {
    SDL_Keycode key = sym.sym;
    if (key >= SDLK_a && key <= SDLK_z) return keyForLetter(static_cast<char>('a' + (key - SDLK_a)));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_BACKSPACE:
            return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_TAB:
            return (sym.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
        default:
            return KeyCode::None;
    }
}

// 1 for F1 .. 12 for F12 (F11 is the window's own), else 0.
int functionKeyNumber(SDL_Keycode key) {
    // F11 lies inside the range tested below, so it has to be ruled out first.
    if (key == SDLK_F11) return 0;
    return key >= SDLK_F1 && key <= SDLK_F12 ? 1 + (key - SDLK_F1) : 0;
}

// Held arrows and Tab keep moving the focus; every other key counts once per press.
bool repeats(KeyCode key) {
    return key == KeyCode::Up || key == KeyCode::Down || key == KeyCode::Left || key == KeyCode::Right ||
           key == KeyCode::Tab || key == KeyCode::BackTab;
}

}  // namespace

SDL_Rect letterbox(int outputWidth, int outputHeight) {
    constexpr int kWidth = 480, kHeight = 800;
    // The smaller ratio wins so that both sides fit: an output of 1920 x 1080 gives 1.35, hence a
    // box of 648 x 1080 at x 636, y 0.
    double scale =
        std::min(static_cast<double>(outputWidth) / kWidth, static_cast<double>(outputHeight) / kHeight);
    // Rounding a tiny output could give 0; the box keeps at least one pixel each way.
    int w = std::max(1, static_cast<int>(std::lround(kWidth * scale)));
    int h = std::max(1, static_cast<int>(std::lround(kHeight * scale)));
    return SDL_Rect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

SDL_Rect fitViewport(SDL_Renderer* renderer) {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_Rect box = letterbox(ow, oh);
    SDL_RenderSetViewport(renderer, &box);
    return box;
}

Vec2 WindowInput::toDesign(float x, float y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const View* view = Director::instance().getView();
    SDL_Rect box = letterbox(ow, oh);
    // With a window 960 wide, an output of 1920 x 1600 and a box 960 wide at x 480, a click at 480
    // becomes 480 * 2 - 480 = 480, the middle of the box.
    Vec2 pixels(x * static_cast<float>(ow) / static_cast<float>(ww) - static_cast<float>(box.x),
                y * static_cast<float>(oh) / static_cast<float>(wh) - static_cast<float>(box.y));
    return view ? view->frameToDesign(pixels) : pixels;
}

void WindowInput::handleKey(const SDL_KeyboardEvent& key, bool down) {
    Director& d = Director::instance();
    // Tested before the status line, so full screen can be toggled while a line is being asked
    // for. Repeats are left out, or holding the key would flip the window back and forth.
    if (down && key.keysym.sym == SDLK_F11 && !key.repeat) {
        // The desktop flag contains the plain full screen bit, so either kind of full screen
        // counts.
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (down && hostTakesKey(key)) return;
    // Presses of these keys went to the host, so their releases are kept from the game too.
    if (!down && (StatusLine::instance().asking() || functionKeyNumber(key.keysym.sym) > 0)) return;
    KeyCode code = keyFor(key.keysym);
    if (code == KeyCode::None) return;
    if (!down) {
        d.keyReleased(code);
        return;
    }
    // A first press is matched by the later key-up event. A repeat has no key-up of its own, so it
    // sends a press and a release together.
    if (!key.repeat) {
        d.keyPressed(code);
    } else if (repeats(code)) {
        d.keyPressed(code);
        d.keyReleased(code);
    }
}

bool WindowInput::hostTakesKey(const SDL_KeyboardEvent& key) {
    StatusLine& line = StatusLine::instance();
    if (line.asking()) {
        // Caught before keyFor, which would turn Backspace into Back, the same code as Escape.
        if (key.keysym.sym == SDLK_BACKSPACE)
            line.erase();
        else if (key.keysym.sym == SDLK_KP_ENTER)
            line.submit();
        else
            line.takeKey(keyFor(key.keysym));
        // While a line is asked for, every press stops here, even one without a key code.
        return true;
    }
    int number = functionKeyNumber(key.keysym.sym);
    if (number == 0) return false;
    // A held function key calls the hook once, but its repeats are still taken and do not reach
    // the game.
    if (!key.repeat && hooks_.functionKey) hooks_.functionKey(number);
    return true;
}

void WindowInput::handleWindow(const SDL_WindowEvent& window) {
    Application* app = Application::getInstance();
    Director& d = Director::instance();
    switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (app) {
                SDL_Rect box = fitViewport(renderer_);
                // The application is told the size of the letterbox, not of the whole window.
                app->applicationScreenSizeChanged(box.w, box.h);
            }
            d.renderer().invalidate();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window loop has the renderer skip unchanged frames, so uncovered content must be
            // marked for redrawing.
            d.renderer().invalidate();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (app) app->applicationDidEnterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (app) app->applicationWillEnterForeground();
            d.renderer().invalidate();
            break;
        default:
            break;
    }
}

void WindowInput::handle(const SDL_Event& e) {
    Director& d = Director::instance();
    switch (e.type) {
        case SDL_QUIT:
            d.end();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse with this id; those events are ignored here
            // because the finger events below already carry the touch.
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
            // A release counts only after a press seen here, so each touchEnded for the mouse has
            // its touchBegan.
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
            // SDL gives finger positions as fractions of the window, while toDesign expects window
            // coordinates: 0.5 in a window 960 wide becomes 480.
            Vec2 at = toDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            // Keeps the low 16 bits and adds 1, so fingers get 1 to 65536 and cannot collide with
            // the mouse's 0.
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
        case SDL_KEYUP:
            handleKey(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        default:
            break;
    }
}

}  // namespace eng
