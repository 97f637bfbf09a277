// EventDispatcher.cpp
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Node.h"

namespace eng {
namespace {
// Routes touches and keys to listeners in reverse draw order. A touch start or key event numbers
// the nodes under the given root, keeps the listeners whose nodes got a number, and asks them from
// the highest number down. A touch listener that returns true from onBegan claims the touch id,
// and later moves and the end go just to claimants, with no need for the root. Listeners are
// retained while attached, and removal sets node_ to null. Dispatch loops walk retained snapshots,
// so handlers may add or remove listeners meanwhile.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    node->sortChildrenIfNeeded();
    const RefVector<Node>& children = node->getChildren();
    std::size_t i = 0;
    // Children with a negative z are drawn before their parent, so they get lower numbers; the
    // split relies on the sort above. With childless children at -1, 0 and 2, the first gets 0,
    // the node 1, and the others 2 and 3.
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
        collectDrawOrder(children.at(i), order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) collectDrawOrder(children.at(i), order, next);
}
}  // namespace

char letterOf(KeyCode key) {
    // The arithmetic needs A to Z to stay consecutive in KeyCode.
    if (key >= KeyCode::A && key <= KeyCode::Z)
        return static_cast<char>('a' + (static_cast<int>(key) - static_cast<int>(KeyCode::A)));
    return 0;
}

KeyCode keyForLetter(char letter) {
    // Upper case is folded first: 'C' becomes 'c', two past 'a', giving KeyCode::C.
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (letter - 'a'));
}

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    listener->autorelease();
    return listener;
}

KeyboardListener* KeyboardListener::create() {
    auto* listener = new KeyboardListener();
    listener->autorelease();
    return listener;
}

EventDispatcher::~EventDispatcher() {
    for (TouchListener* l : touch_) l->release();
    for (KeyboardListener* l : keyboard_) l->release();
}

void EventDispatcher::addListener(TouchListener* listener, Node* node) {
    // A listener still attached to a node is refused, so it can't be listed or retained twice.
    if (!listener || !node || listener->node_) return;
    // Balanced by the release in removeListener or in the destructor.
    listener->retain();
    listener->node_ = node;
    // A node that isn't running yet gets a paused listener, which stays silent until
    // pauseListenersForNode clears the flag.
    listener->paused_ = !node->isRunning();
    touch_.push_back(listener);
}

void EventDispatcher::addListener(KeyboardListener* listener, Node* node) {
    if (!listener || !node || listener->node_) return;
    listener->retain();
    listener->node_ = node;
    listener->paused_ = !node->isRunning();
    keyboard_.push_back(listener);
}

void EventDispatcher::removeListener(Ref* listener) {
    for (auto it = touch_.begin(); it != touch_.end(); ++it)
        if (*it == listener) {
            TouchListener* l = *it;
            touch_.erase(it);
            // A dispatch loop may still hold this listener in its snapshot; the null node_ makes
            // it skip the listener. It must be cleared before the release, which may destroy the
            // object.
            l->node_ = nullptr;
            l->release();
            return;
        }
    for (auto it = keyboard_.begin(); it != keyboard_.end(); ++it)
        if (*it == listener) {
            KeyboardListener* l = *it;
            keyboard_.erase(it);
            l->node_ = nullptr;
            l->release();
            return;
        }
}

void EventDispatcher::removeListenersForNode(Node* node) {
    // Matches are gathered first because removeListener erases from the very vectors being walked.
    std::vector<Ref*> doomed;
    for (TouchListener* l : touch_)
        if (l->node_ == node) doomed.push_back(l);
    for (KeyboardListener* l : keyboard_)
        if (l->node_ == node) doomed.push_back(l);
    for (Ref* l : doomed) removeListener(l);
}

void EventDispatcher::pauseListenersForNode(Node* node, bool paused) {
    for (TouchListener* l : touch_)
        if (l->node_ == node) l->paused_ = paused;
    for (KeyboardListener* l : keyboard_)
        if (l->node_ == node) l->paused_ = paused;
}

template <typename L>
std::vector<RefPtr<L>> EventDispatcher::ordered(Node* root, const std::vector<L*>& listeners) const {
    std::vector<RefPtr<L>> result;
    if (!root) return result;
    // Rebuilt on each call, so changes to z order or to the tree count from the next event on.
    std::unordered_map<const Node*, int> order;
    int next = 0;
    collectDrawOrder(root, order, next);
    std::vector<std::pair<int, L*>> ranked;
    for (L* l : listeners) {
        auto it = order.find(l->node_);
        if (it != order.end()) ranked.emplace_back(it->second, l);
    }
    // Topmost first; listeners of one node keep the order they were added in.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& entry : ranked) result.emplace_back(entry.second);
    return result;
}

void EventDispatcher::touchBegan(Node* root, int id, Vec2 location) {
    if (!enabled_) return;
    RefPtr<Touch> touch(new Touch(id, location));
    touch->release();  // the RefPtr holds the only reference
    touches_[id] = touch;
    for (RefPtr<TouchListener>& l : ordered(root, touch_)) {
        if (!live(l.get()) || !l->onBegan) continue;
        Event event;
        // The handler may have removed its own listener, so node_ is tested again before the claim
        // is recorded.
        if (l->onBegan(touch.get(), &event) && l->node_) {
            l->claimed_.push_back(id);
            // A claim without swallowing lets the listeners below be asked too, so one touch can
            // have several claimants.
            if (l->swallow_) break;
        }
    }
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    RefPtr<Touch> touch = it->second;
    // The position is updated even while dispatch is off, so the previous location is right when
    // it resumes.
    touch->moveTo(location);
    if (!enabled_) return;
    std::vector<RefPtr<TouchListener>> claimants;
    for (TouchListener* l : touch_)
        if (std::find(l->claimed_.begin(), l->claimed_.end(), id) != l->claimed_.end())
            claimants.emplace_back(l);
    for (RefPtr<TouchListener>& l : claimants) {
        if (!live(l.get()) || !l->onMoved) continue;
        Event event;
        l->onMoved(touch.get(), &event);
    }
}

void EventDispatcher::touchEnded(int id, Vec2 location) { finishTouch(id, location, false); }
void EventDispatcher::touchCancelled(int id, Vec2 location) { finishTouch(id, location, true); }

void EventDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // This copy keeps the touch alive for the handlers once the map entry is erased.
    RefPtr<Touch> touch = it->second;
    touches_.erase(it);
    touch->moveTo(location);
    std::vector<RefPtr<TouchListener>> claimants;
    for (TouchListener* l : touch_) {
        auto claim = std::find(l->claimed_.begin(), l->claimed_.end(), id);
        if (claim == l->claimed_.end()) continue;
        // Claims are dropped before the enabled_ test below. Otherwise a touch that ended while
        // dispatch was off would leave its id behind, and a later touch with the same id would
        // reach this listener unclaimed.
        l->claimed_.erase(claim);
        claimants.emplace_back(l);
    }
    if (!enabled_) return;
    for (RefPtr<TouchListener>& l : claimants) {
        if (!live(l.get())) continue;
        Event event;
        auto& handler = cancelled ? l->onCancelled : l->onEnded;
        if (handler) handler(touch.get(), &event);
    }
}

void EventDispatcher::keyPressed(Node* root, KeyCode key) {
    if (!enabled_) return;
    // One event is shared by the whole loop, so a handler that stops it keeps the key from the
    // listeners below.
    Event event;
    for (RefPtr<KeyboardListener>& l : ordered(root, keyboard_)) {
        if (!l->node_ || !l->enabled_ || l->paused_ || !l->onKeyPressed) continue;
        l->onKeyPressed(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::keyReleased(Node* root, KeyCode key) {
    if (!enabled_) return;
    Event event;
    for (RefPtr<KeyboardListener>& l : ordered(root, keyboard_)) {
        if (!l->node_ || !l->enabled_ || l->paused_ || !l->onKeyReleased) continue;
        l->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace eng
