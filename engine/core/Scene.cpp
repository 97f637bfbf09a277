// Scene.cpp
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

// Gives scenes and layers a window-sized content box with a centred anchor that positioning
// ignores, and connects layers to the keyboard. A layer holds a listener only while its keyboard
// is on; setKeyboardEnabled makes and drops it, doing nothing when the state already matches.
Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
    ignoreAnchorForPosition_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    setContentSize(Director::instance().getWinSize());
    return true;
}

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
    ignoreAnchorForPosition_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    setContentSize(Director::instance().getWinSize());
    return true;
}

Layer::~Layer() { setKeyboardEnabled(false); }

void Layer::setKeyboardEnabled(bool enabled) {
    EventDispatcher& dispatcher = Director::instance().eventDispatcher();
    if (enabled && !keyboard_) {
        keyboard_ = KeyboardListener::create();
        // The lambdas capture a raw `this`, which is why the destructor switches the keyboard off.
        keyboard_->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
        keyboard_->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
        dispatcher.addListener(keyboard_, this);
    } else if (!enabled && keyboard_) {
        dispatcher.removeListener(keyboard_);
        keyboard_ = nullptr;
    }
}

}  // namespace eng
