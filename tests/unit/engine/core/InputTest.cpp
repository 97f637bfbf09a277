// InputTest.cpp: touch priority and swallowing, keyboard propagation, listener lifetime.
#include <gtest/gtest.h>

#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "support/EngineTestSupport.h"

namespace eng::test {
namespace {

// Feeds touches and keys straight into the director and checks who hears them, by comparing
// ordered logs of strings. A TouchLayer registers its listener when it enters the scene and writes
// to a log the test owns; a KeyLayer writes to a log from its key hooks. Input is often sent
// straight after runWithScene, so the listeners have to be in place when that call returns. The
// menu test takes the same path and ends in an item's callback.
class Input : public EngineTest {};

struct TouchLog {
    std::vector<std::string> events;
};

// A layer whose listener claims every touch and logs what it hears.
class TouchLayer : public Layer {
public:
    static TouchLayer* create(std::string name, TouchLog* log, bool swallow, bool claim = true) {
        auto* layer = createNode<TouchLayer>();
        layer->name_ = std::move(name);
        layer->log_ = log;
        layer->swallow_ = swallow;
        layer->claim_ = claim;
        return layer;
    }
    // The listener is made on entering the scene, so the fields must be set before that. swallow_
    // is read once here, while claim_ is read at each touch.
    void onEnter() override {
        Layer::onEnter();
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallow_);
        l->onBegan = [this](Touch*, Event*) {
            log_->events.push_back(name_ + ":began");
            // A layer that answers false hears nothing more of this touch, as middle shows in the
            // z-order test.
            return claim_;
        };
        l->onMoved = [this](Touch*, Event*) { log_->events.push_back(name_ + ":moved"); };
        l->onEnded = [this](Touch*, Event*) { log_->events.push_back(name_ + ":ended"); };
        // The layer is handed over as the listener's node, which ties their lifetimes. The
        // callbacks hold a bare this, so none may run once the layer is freed.
        Director::instance().eventDispatcher().addListener(l, this);
    }
    std::string name_;
    TouchLog* log_ = nullptr;
    bool swallow_ = true, claim_ = true;
};

TEST_F(Input, TopmostLayerIsAskedFirstAndSwallowingStopsTheTouch) {
    TouchLog touches;
    Scene* scene = Scene::create();
    // Both layers have the same z-order, so the later one, popup, lies on top and is asked first.
    scene->addChild(TouchLayer::create("screen", &touches, true));
    scene->addChild(TouchLayer::create("popup", &touches, true));
    Director::instance().runWithScene(scene);
    Director& d = Director::instance();
    d.touchBegan(1, {100, 100});
    d.touchMoved(1, {110, 100});
    d.touchEnded(1, {110, 100});
    EXPECT_EQ(touches.events, (std::vector<std::string>{"popup:began", "popup:moved", "popup:ended"}));
}

TEST_F(Input, ZOrderBeatsInsertionOrderAndUnclaimedOrUnswallowedTouchesGoOn) {
    TouchLog touches;
    Scene* scene = Scene::create();
    scene->addChild(TouchLayer::create("top", &touches, false), 10);
    scene->addChild(TouchLayer::create("middle", &touches, true, false), 5);
    scene->addChild(TouchLayer::create("bottom", &touches, true));
    Director::instance().runWithScene(scene);
    Director::instance().touchBegan(1, {0, 0});
    Director::instance().touchEnded(1, {0, 0});
    // top claims without swallowing, so the touch goes on; middle is set to swallow but refuses,
    // so it blocks nothing and gets no end; bottom claims too.
    EXPECT_EQ(touches.events, (std::vector<std::string>{"top:began", "middle:began", "bottom:began",
                                                        "top:ended", "bottom:ended"}));
}

TEST_F(Input, ListenersGoWithTheirNode) {
    TouchLog touches;
    Scene* scene = Scene::create();
    TouchLayer* popup = TouchLayer::create("popup", &touches, true);
    scene->addChild(TouchLayer::create("screen", &touches, true));
    scene->addChild(popup);
    Director::instance().runWithScene(scene);
    std::size_t before = Director::instance().eventDispatcher().listenerCount();
    popup->removeFromParent();
    frames(1);  // the popup is freed with the pool
    EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), before - 1);
    Director::instance().touchBegan(2, {0, 0});
    EXPECT_EQ(touches.events, (std::vector<std::string>{"screen:began"}));
}

TEST_F(Input, NodeRemovedMidTouchHearsNoMoreOfIt) {
    TouchLog touches;
    Scene* scene = Scene::create();
    TouchLayer* layer = TouchLayer::create("gone", &touches, true);
    scene->addChild(layer);
    Director::instance().runWithScene(scene);
    Director::instance().touchBegan(1, {0, 0});
    // No frame runs after the removal, so the pool still keeps the layer alive: leaving the tree
    // is enough to cut the touch off.
    layer->removeFromParent();
    Director::instance().touchMoved(1, {5, 5});
    Director::instance().touchEnded(1, {5, 5});
    EXPECT_EQ(touches.events, (std::vector<std::string>{"gone:began"}));
}

class KeyLayer : public Layer {
public:
    static KeyLayer* create(std::string name, std::vector<std::string>* log, bool stop) {
        auto* layer = createNode<KeyLayer>();
        layer->name_ = std::move(name);
        layer->log_ = log;
        layer->stop_ = stop;
        // Enabled before the layer has a parent, so the setting must hold until it enters the
        // scene.
        layer->setKeyboardEnabled(true);
        return layer;
    }
    void onKeyPressed(KeyCode key, Event*) override { log_->push_back(name_ + ":down:" + letter(key)); }
    void onKeyReleased(KeyCode key, Event* event) override {
        log_->push_back(name_ + ":up:" + letter(key));
        if (stop_) event->stopPropagation();
    }
    static std::string letter(KeyCode key) {
        // Back has no letter and needs a name of its own. Space would log a single zero character,
        // since letterOf gives 0 for it.
        return key == KeyCode::Back ? "back" : std::string(1, letterOf(key));
    }
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
    bool stop_ = false;
};

TEST_F(Input, KeyReleaseHandledByTopmostStopsOthersButPressReachesAll) {
    Scene* scene = Scene::create();
    scene->addChild(KeyLayer::create("screen", &log, false));
    KeyLayer* notice = KeyLayer::create("notice", &log, true);
    scene->addChild(notice);
    Director::instance().runWithScene(scene);
    Director::instance().keyPressed(KeyCode::Q);
    Director::instance().keyReleased(KeyCode::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"notice:down:q", "screen:down:q", "notice:up:back"}));

    log.clear();
    // Switching the keyboard off works on a running layer too: the next release passes it by and
    // reaches screen.
    notice->setKeyboardEnabled(false);
    Director::instance().keyReleased(KeyCode::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"screen:up:back"}));
}

TEST_F(Input, LetterKeyMapping) {
    EXPECT_EQ(letterOf(keyForLetter('a')), 'a');
    EXPECT_EQ(letterOf(keyForLetter('Z')), 'z');
    EXPECT_EQ(keyForLetter('1'), KeyCode::None);
    EXPECT_EQ(letterOf(KeyCode::Space), 0);
}

TEST_F(Input, MenuItemCallsBackOnReleaseInsideAndShowsItsImages) {
    Scene* scene = Scene::create();
    Menu* menu = Menu::create();
    Sprite* normal = Sprite::createWithRect(Rect(0, 0, 100, 40));
    Sprite* selected = Sprite::createWithRect(Rect(0, 0, 100, 40));
    Sprite* disabled = Sprite::createWithRect(Rect(0, 0, 100, 40));
    int calls = 0;
    Ref* sender = nullptr;
    MenuItemSprite* item =
        MenuItemSprite::create(normal, selected, disabled, [&](Ref* s) { ++calls, sender = s; });
    item->setPosition(240, 400);
    item->setTag(7);
    menu->addItem(item);
    scene->addChild(menu);
    Director::instance().runWithScene(scene);
    Director& d = Director::instance();

    d.touchBegan(1, {240, 400});
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    d.touchEnded(1, {240, 400});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, item);
    EXPECT_TRUE(normal->isVisible());

    // The press starts on the item and ends far off it, so the count stays at 1.
    d.touchBegan(1, {240, 400});
    d.touchMoved(1, {10, 10});
    d.touchEnded(1, {10, 10});
    EXPECT_EQ(calls, 1);

    // Disabling swaps the image at once, without a frame, and a full tap then leaves the count
    // alone.
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    d.touchBegan(1, {240, 400});
    d.touchEnded(1, {240, 400});
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace eng::test
