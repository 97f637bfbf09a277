// EventDispatcher.h: single-touch and keyboard listeners owned by nodes. Listeners are asked in
// scene-graph order, the node drawn topmost first; a listener of a node outside the running scene,
// or paused, is skipped.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), start_(location), previous_(location) {}
    int getId() const { return id_; }
    // Design coordinates (world space).
    Vec2 getLocation() const { return location_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getPreviousLocation() const { return previous_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_, start_, previous_;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Space,
    Back,  // Escape on the desktop, the back key on a phone
    Enter,
    // Focus movement between buttons.
    Up,
    Down,
    Left,
    Right,
    Tab,
    BackTab,  // Shift+Tab
    Other
};

// The letter of a key, 'a'..'z', or 0.
char letterOf(KeyCode key);
KeyCode keyForLetter(char letter);

class TouchListener : public Ref {
public:
    static TouchListener* create();
    std::function<bool(Touch*, Event*)> onBegan;
    std::function<void(Touch*, Event*)> onMoved;
    std::function<void(Touch*, Event*)> onEnded;
    std::function<void(Touch*, Event*)> onCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool swallowTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    bool paused_ = true;
    Node* node_ = nullptr;
    std::vector<int> claimed_;  // touch ids this listener took
};

class KeyboardListener : public Ref {
public:
    static KeyboardListener* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool paused_ = true;
    Node* node_ = nullptr;
};

class EventDispatcher {
public:
    ~EventDispatcher();
    // The node owns the listener for its lifetime; it hears events only while it is running.
    void addListener(TouchListener* listener, Node* node);
    void addListener(KeyboardListener* listener, Node* node);
    void removeListener(Ref* listener);
    void removeListenersForNode(Node* node);
    void pauseListenersForNode(Node* node, bool paused);
    std::size_t listenerCount() const { return touch_.size() + keyboard_.size(); }

    // Off while a transition runs: nothing reaches any listener.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Input, in design coordinates; `root` is the running scene.
    void touchBegan(Node* root, int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(Node* root, KeyCode key);
    void keyReleased(Node* root, KeyCode key);

private:
    template <typename L>
    std::vector<RefPtr<L>> ordered(Node* root, const std::vector<L*>& listeners) const;
    void finishTouch(int id, Vec2 location, bool cancelled);
    static bool live(const TouchListener* l) { return l->node_ && l->enabled_ && !l->paused_; }

    std::vector<TouchListener*> touch_;
    std::vector<KeyboardListener*> keyboard_;
    std::map<int, RefPtr<Touch>> touches_;
    bool enabled_ = true;
};

}  // namespace eng
