// CButtonSprite.cpp
#include "ui/CButtonSprite.h"

#include <algorithm>
#include <string>

#include "engine/core/Director.h"
#include "engine/platform/Trace.h"
#include "rules/dGamehandler.h"
#include "ui/FocusRing.h"
#include "ui/KeyFocus.h"

namespace {

// Above every child a screen adds, so the ring is never covered on its own layer.
constexpr int kFocusRingZ = 1 << 20;
// A button covering more of the screen than this is a backdrop (tap outside to close), not a stop.
constexpr float kBackdropShare = 0.5f;

// Layers in the order they entered the running scene; the last one owns the keyboard's focus.
std::vector<const CButtonSprite*>& enteredLayers() {
    // One list is shared by all layers and holds plain pointers that keep no layer alive. An entry
    // is valid only because onExit takes out what onEnter pushed.
    static std::vector<const CButtonSprite*> layers;
    return layers;
}

// Whether the keyboard has been used to move the focus; from then on it is shown.
bool focusShown = false;

// A test playing by keyboard reads where the focus went.
void traceFocus(const eng::Sprite* button) {
    if (button) eng::Trace::instance().event("focus", {{"tag", eng::Trace::num(button->getTag())}});
}

// A button's own visible flag stays true when a parent is hidden, so the walk goes up to the root
// and one hidden ancestor is enough to refuse it.
bool shownInTree(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace

CButtonSprite::CButtonSprite() = default;

CButtonSprite::~CButtonSprite() = default;

bool CButtonSprite::init() {
    if (!eng::Layer::init()) return false;
    // btnArray is dropped in onExit while removedBtnArray lives as long as the layer, so the
    // button methods test the first for null, and those that write to the second count on init
    // having run.
    btnArray = std::make_unique<eng::RefVector<eng::Sprite>>();
    removedBtnArray = std::make_unique<eng::RefVector<eng::Sprite>>();
    // Added before any subclass's keyboard listener, so focus keys are heard first.
    eng::KeyboardListener* focusKeys = eng::KeyboardListener::create();
    focusKeys->onKeyPressed = [this](eng::KeyCode key, eng::Event* event) {
        // A key that was used stops here, so a subclass's own keyboard listener does not act on it
        // as well; a refused key goes on to that listener.
        if (onFocusKeyPressed(key)) event->stopPropagation();
    };
    focusKeys->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) {
        if (onFocusKeyReleased(key)) event->stopPropagation();
    };
    eng::Director::instance().eventDispatcher().addListener(focusKeys, this);
    // The ring asks focusedBtn at every draw, and that call may itself choose a new focused_ when
    // the old button is no longer a stop.
    addChild(ui::FocusRing::create([this] { return focusedBtn(); }), kFocusRingZ);
    return true;
}

void CButtonSprite::onEnter() {
    eng::Layer::onEnter();
    // An overlay entered later lands behind this entry and so takes the keyboard away from this
    // layer until the overlay exits.
    enteredLayers().push_back(this);
    setKeyboardEnabled(true);
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    listener->onMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    eng::Director::instance().eventDispatcher().addListener(listener, this);
}

void CButtonSprite::onExit() {
    auto& layers = enteredLayers();
    // Erased by value and not popped from the back, because a screen may leave while an overlay
    // entered after it is still in the list.
    layers.erase(std::remove(layers.begin(), layers.end(), this), layers.end());
    setKeyboardEnabled(false);
    // This also drops the focus-key listener, which init adds only once, so the layer would have
    // no focus keys if it were entered again.
    eng::Director::instance().eventDispatcher().removeListenersForNode(this);
    btnArray.reset();
    eng::Layer::onExit();
}

eng::Vec2 CButtonSprite::toLayerSpace(eng::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// Buttons are tried in the order they were registered. With A, B and C registered and a touch on B
// alone, touch_out_btn runs once for A, touch_btn once for B, and C is not looked at. The result
// is true on each path, even with touch disabled, so nothing below the layer gets the touch.
bool CButtonSprite::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touchEnabled) return true;
    eng::Vec2 point = toLayerSpace(touch);
    if (!btnArray || btnArray->empty()) return true;
    // The hooks may change the list; walk a retained copy.
    eng::RefVector<eng::Sprite> buttons = btnArray->snapshot();
    for (eng::Sprite* button : buttons) {
        if (!button->getBoundingBox().containsPoint(point)) {
            touch_out_btn();
            continue;
        }
        // Something is already held, by another touch or by Enter or Space; a second press must
        // not replace it.
        if (touchObject) continue;
        // Set before the dimming, because setTouchObjectOpacity does nothing while touchObject is
        // null.
        touchObject = button;
        focused_ = button;
        setTouchObjectOpacity(button, kPressedOpacity);
        touch_btn();
        break;
    }
    return true;
}

// touchObject stays set while the finger is off the button, so sliding back dims it again. The
// hooks run on every move event, not only when the edge is crossed, so an override must bear
// repeated calls.
void CButtonSprite::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touchEnabled || !touchObject) return;
    if (touchObject->getBoundingBox().containsPoint(toLayerSpace(touch))) {
        setTouchObjectOpacity(touchObject, kPressedOpacity);
        touch_btn();
    } else {
        setTouchObjectOpacity(touchObject, kNormalOpacity);
        touch_out_btn();
    }
}

void CButtonSprite::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touchEnabled || !touchObject) return;
    eng::Vec2 point = toLayerSpace(touch);
    eng::Rect box = touchObject->getBoundingBox();
    // The look is restored while touchObject is still set, and touchObject is cleared before
    // callback_btn, which may remove the button or start something new. The box and tag were
    // copied, so nothing is read from the button after that.
    setTouchObjectOpacity(touchObject, kNormalOpacity);
    int tag = touchObject->getTag();
    touchObject = nullptr;
    if (box.containsPoint(point)) callback_btn(tag);
}

void CButtonSprite::onKeyPressed(eng::KeyCode /*key*/, eng::Event* /*event*/) {}

std::vector<eng::Sprite*> CButtonSprite::focusStops() const {
    std::vector<eng::Sprite*> stops;
    if (!btnArray) return stops;
    eng::Size win = eng::Director::instance().getWinSize();
    for (eng::Sprite* button : *btnArray) {
        eng::Rect box = ui::FocusRing::worldBox(button);
        // In a 1280 by 720 window the limit is 460800: a full-screen sprite is left out, a 300 by
        // 100 button (30000) stays. Exactly half the screen still counts as a stop.
        bool backdrop = box.size.width * box.size.height > kBackdropShare * win.width * win.height;
        if (!backdrop && shownInTree(button)) stops.push_back(button);
    }
    return stops;
}

bool CButtonSprite::ownsFocus() const {
    return isRunning() && !enteredLayers().empty() && enteredLayers().back() == this;
}

eng::Sprite* CButtonSprite::focusedBtn() {
    if (!focusShown || !ownsFocus() || !touchEnabled || !isKeyboardEnabled()) return nullptr;
    std::vector<eng::Sprite*> stops = focusStops();
    if (stops.empty()) return nullptr;
    // focused_ may point to a button that no longer exists, so it is only compared as an address
    // and not followed until it is found among the current stops.
    if (std::find(stops.begin(), stops.end(), focused_) != stops.end()) return focused_;
    std::vector<eng::Rect> boxes;
    for (eng::Sprite* stop : stops) boxes.push_back(ui::FocusRing::worldBox(stop));
    // With -1 as the current index moveFocus gives the first box in visual order; it would give -1
    // for an empty list, which the check above rules out.
    focused_ = stops[static_cast<std::size_t>(ui::moveFocus(boxes, -1, eng::KeyCode::Tab))];
    return focused_;
}

bool CButtonSprite::onFocusKeyPressed(eng::KeyCode key) {
    if (!ownsFocus() || !touchEnabled || !isKeyboardEnabled()) return false;
    if (ui::isFocusMove(key)) {
        bool wasShown = focusShown;
        // Must be set before focusedBtn is called, which answers null while the focus is not
        // shown.
        focusShown = true;
        eng::Sprite* from = focusedBtn();
        // The first move only shows where the focus is.
        if (!wasShown || !from) {
            traceFocus(from);
            return true;
        }
        std::vector<eng::Sprite*> stops = focusStops();
        std::vector<eng::Rect> boxes;
        for (eng::Sprite* stop : stops) boxes.push_back(ui::FocusRing::worldBox(stop));
        // from was just returned by focusedBtn, so it is in this list and the index is valid.
        int current = static_cast<int>(std::find(stops.begin(), stops.end(), from) - stops.begin());
        focused_ = stops[static_cast<std::size_t>(ui::moveFocus(boxes, current, key))];
        traceFocus(focused_);
        return true;
    }
    bool presses = key == eng::KeyCode::Enter || key == eng::KeyCode::Space;
    // While a key or a finger holds a button, further presses are refused, including repeats of
    // the held key, so touch_btn runs once per key press.
    if (!presses || keepsKey(key) || touchObject || heldKey_ != eng::KeyCode::None) return false;
    eng::Sprite* button = focusedBtn();
    if (!button) return false;
    heldKey_ = key;
    touchObject = button;
    setTouchObjectOpacity(button, kPressedOpacity);
    touch_btn();
    return true;
}

bool CButtonSprite::onFocusKeyReleased(eng::KeyCode key) {
    // The release of a focus key is swallowed like its press, since subclasses act on release and
    // would otherwise react to it.
    if (ui::isFocusMove(key)) return ownsFocus();
    // Focus ownership is not asked again: a press begun here is finished here even if an overlay
    // has entered meanwhile. The test for None keeps an unknown key from matching the idle state.
    if (key != heldKey_ || heldKey_ == eng::KeyCode::None) return false;
    heldKey_ = eng::KeyCode::None;
    eng::Sprite* button = touchObject;
    // A button taken out meanwhile is not pressed (and may be gone).
    if (!button || !btnArray || !btnArray->contains(button)) {
        touchObject = nullptr;
        return true;
    }
    setTouchObjectOpacity(button, kNormalOpacity);
    touchObject = nullptr;
    callback_btn(button->getTag());
    return true;
}

void CButtonSprite::addBtn(eng::Sprite* sprite, int tag) {
    if (!sprite || !btnArray) return;
    sprite->setTag(tag);
    btnArray->pushBack(sprite);
}

eng::Sprite* CButtonSprite::getBtn(int tag) const {
    if (!btnArray) return nullptr;
    for (eng::Sprite* button : *btnArray)
        if (button->getTag() == tag) return button;
    return nullptr;
}

void CButtonSprite::removeBtn(eng::Sprite* sprite, bool dim) {
    if (!sprite) return;
    // Done before the membership test, so a sprite that is not registered, or was removed earlier,
    // is dimmed too.
    if (dim) sprite->setOpacity(kPressedOpacity);
    if (!btnArray || !btnArray->contains(sprite)) return;
    // The list may hold the last reference; this one keeps the sprite alive between the erase and
    // the push.
    eng::RefPtr<eng::Sprite> keep(sprite);
    btnArray->eraseObject(sprite);
    removedBtnArray->pushBack(sprite);
}

void CButtonSprite::removeBtn(int tag, bool dim) {
    if (!btnArray) return;
    // removeBtn erases from btnArray, so the loop walks a copy. Unlike getBtn it does not stop at
    // the first match: each button with the tag goes.
    eng::RefVector<eng::Sprite> buttons = btnArray->snapshot();
    for (eng::Sprite* button : buttons)
        if (button->getTag() == tag) removeBtn(button, dim);
}

void CButtonSprite::removeAllBtn() {
    if (!btnArray) return;
    for (eng::Sprite* button : *btnArray) removedBtnArray->pushBack(button);
    btnArray->clear();
}

void CButtonSprite::removeAllSpr() {
    // Holds a reference to each button, so none is destroyed by removeFromParent while the loop
    // still runs. A button tagged 99 leaves the scene; one tagged 100 stays on screen but is no
    // longer known to the layer.
    eng::RefVector<eng::Sprite> all;
    if (btnArray) all = btnArray->snapshot();
    for (eng::Sprite* button : *removedBtnArray) all.pushBack(button);
    for (eng::Sprite* button : all)
        if (button->getTag() <= kLastRemovableTag) button->removeFromParent();
    if (btnArray) btnArray->clear();
    removedBtnArray->clear();
}

void CButtonSprite::setBtnColor(eng::Color3B color) {
    if (btnArray)
        for (eng::Sprite* button : *btnArray) button->setColor(color);
    if (removedBtnArray)
        for (eng::Sprite* button : *removedBtnArray) button->setColor(color);
}

// Sets the descendants only; the caller sets the opacity of the node itself.
void CButtonSprite::applyOpacityToTree(eng::Node* node, uint8_t opacity) {
    eng::RefVector<eng::Node> children = node->getChildren().snapshot();
    for (eng::Node* child : children) {
        child->setOpacity(opacity);
        if (child->getChildrenCount() > 0) applyOpacityToTree(child, opacity);
    }
}

void CButtonSprite::setTouchObjectOpacity(eng::Node* button, float opacity) {
    // The tag tested is that of the held button, not of the node passed in.
    if (!touchObject || !button || touchObject->getTag() >= kFixedLookTag) return;
    // The value must lie within 0 to 255: 256 would wrap to 0.
    auto value = static_cast<uint8_t>(static_cast<int>(opacity));
    applyOpacityToTree(button, value);
    if (button->getOpacity() != value) button->setOpacity(value);
}

void CButtonSprite::createTotalNumSpr(eng::Node* container, int number, int spacing) {
    if (!container) return;
    std::stack<int> digits = dGamehandler::createNumStack(number);
    // The position index advances even when a digit's frame is missing, which leaves a gap instead
    // of shifting the rest. 305 with frames 20 wide and spacing 2 puts its digits at 0, 22 and 44.
    for (int i = 0; !digits.empty(); ++i) {
        int digit = digits.top();
        digits.pop();
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("Num" + std::to_string(digit) + ".webp");
        if (!sprite) continue;
        sprite->setPositionX(static_cast<float>(i) *
                             (sprite->getContentSize().width + static_cast<float>(spacing)));
        container->addChild(sprite);
    }
}
