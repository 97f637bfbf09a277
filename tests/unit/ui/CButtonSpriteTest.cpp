// CButtonSpriteTest.cpp: presses, moves and releases through the real dispatcher, the pressed look,
// the tag ranges, the removal lists and the digit row.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "support/EngineTestSupport.h"
#include "ui/CButtonSprite.h"

namespace {

// Records every hook with the held button's opacity at that moment.
class Recorder : public CButtonSprite {
public:
    static Recorder* create() { return eng::createNode<Recorder>(); }
    void touch_btn() override { events.push_back("in"); }
    void touch_out_btn() override { events.push_back("out"); }
    void callback_btn(int tag) override { callbacks.push_back(tag); }
    std::vector<std::string> events;
    std::vector<int> callbacks;
};

// A layer below that claims whatever reaches it.
class Underneath : public eng::Layer {
public:
    bool init() override {
        if (!eng::Layer::init()) return false;
        auto* listener = eng::TouchListener::create();
        // Returning true claims the touch. The counter rises only when the dispatcher offers a
        // touch to this layer, so a count of 0 shows that the layer above swallowed it.
        listener->onBegan = [this](eng::Touch*, eng::Event*) {
            ++reached;
            return true;
        };
        eng::Director::instance().eventDispatcher().addListener(listener, this);
        return true;
    }
    int reached = 0;
};

// Runs a scene with two layers: the recording button layer on top and the counting layer under it.
// Tests add buttons through button(), send touches through the director, and read the recorded
// hooks, the callbacks and the sprites' opacity.
class ButtonLayer : public eng::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The texture has no pixel data, since only the frame size matters here. Each digit frame
        // is 20 wide, which is where the steps in the digit row test come from.
        eng::Texture2D* texture = eng::Texture2D::create(32, 32, nullptr);
        for (int d = 0; d <= 9; ++d)
            eng::SpriteFrameCache::instance().addSpriteFrame(
                eng::SpriteFrame::create(texture, eng::Rect(0, 0, 20, 30)),
                "Num" + std::to_string(d) + ".webp");
        scene = eng::Scene::create();
        below = eng::createNode<Underneath>();
        scene->addChild(below);
        layer = Recorder::create();
        // Order 1 puts the recorder above the counting layer, so it is offered each touch first.
        scene->addChild(layer, 1);
        eng::Director::instance().runWithScene(scene);
        frames(1);
    }

    // A 100 x 100 button centred at (x, y), on the layer and registered.
    eng::Sprite* button(float x, float y, int tag) {
        eng::Sprite* sprite = eng::Sprite::createWithRect(eng::Rect(0, 0, 100, 100));
        // With its centre at 100 a button covers 50 to 150 on that axis; the touch points in the
        // tests are chosen against these edges.
        sprite->setPosition(x, y);
        layer->addChild(sprite);
        // Being a child and being registered are separate: addChild puts the sprite on screen,
        // addBtn makes it answer touches under its tag. Several tests undo one without the other.
        layer->addBtn(sprite, tag);
        return sprite;
    }

    eng::Director& director() { return eng::Director::instance(); }

    eng::Scene* scene = nullptr;
    Underneath* below = nullptr;
    Recorder* layer = nullptr;
};

// With nothing held, a press is tried against every registered button, so three misses give three
// "out" hooks. The release adds no hook because nothing was pressed.
TEST_F(ButtonLayer, ATouchMissingEveryButtonIsSwallowedAndReportsEachMiss) {
    button(100, 100, 1);
    button(300, 100, 2);
    button(100, 300, 3);
    director().touchBegan(0, {400, 700});
    director().touchEnded(0, {400, 700});
    EXPECT_EQ(layer->events, (std::vector<std::string>{"out", "out", "out"}));
    EXPECT_TRUE(layer->callbacks.empty());
    EXPECT_EQ(below->reached, 0);
    EXPECT_EQ(layer->touchObject, nullptr);
}

TEST_F(ButtonLayer, OfTwoOverlappingButtonsTheFirstRegisteredIsPressed) {
    eng::Sprite* first = button(100, 100, 7);
    eng::Sprite* second = button(120, 100, 8);
    // The point x = 110 lies in both buttons, the first covering 50 to 150 and the second 70 to
    // 170. Registration order decides, even though the second was added to the layer later.
    director().touchBegan(0, {110, 100});
    EXPECT_EQ(layer->touchObject, first);
    EXPECT_EQ(first->getOpacity(), 100);
    EXPECT_EQ(second->getOpacity(), 255);
    director().touchEnded(0, {110, 100});
    EXPECT_EQ(layer->callbacks, std::vector<int>{7});
}

// The hooks follow each press and move, not only the crossing of an edge: press "in", 105 "in",
// 300 "out", 310 "out", back at 100 "in". The release fires no hook, only the callback.
TEST_F(ButtonLayer, PressMoveOffMoveBackReleaseCallsBackOnceWithTheLookFollowingTheFinger) {
    eng::Sprite* key = button(100, 100, 4);
    std::vector<int> looks;
    director().touchBegan(0, {100, 100});
    looks.push_back(key->getOpacity());
    director().touchMoved(0, {105, 100});
    looks.push_back(key->getOpacity());
    director().touchMoved(0, {300, 300});
    looks.push_back(key->getOpacity());
    // A second move outside, left out of the looks but present in the events as the second "out".
    director().touchMoved(0, {310, 300});
    director().touchMoved(0, {100, 110});
    looks.push_back(key->getOpacity());
    director().touchEnded(0, {100, 110});
    looks.push_back(key->getOpacity());

    EXPECT_EQ(looks, (std::vector<int>{100, 100, 255, 100, 255}));
    EXPECT_EQ(layer->events, (std::vector<std::string>{"in", "in", "out", "out", "in"}));
    EXPECT_EQ(layer->callbacks, std::vector<int>{4});
    EXPECT_EQ(layer->touchObject, nullptr);
}

TEST_F(ButtonLayer, ReleasingOffTheButtonRestoresItsLookWithoutCallingBack) {
    eng::Sprite* key = button(100, 100, 4);
    director().touchBegan(0, {100, 100});
    // No move comes before this release, so the position of the release itself decides whether the
    // callback runs.
    director().touchEnded(0, {300, 300});
    EXPECT_TRUE(layer->callbacks.empty());
    EXPECT_EQ(key->getOpacity(), 255);
    EXPECT_EQ(layer->touchObject, nullptr);
}

// The tag carries two rules. Below 200 the button dims to 100 while pressed, from 200 on it keeps
// 255; below 100 removeAllSpr also takes the sprite off the layer, from 100 on it leaves it there.
TEST_F(ButtonLayer, TheTagRangesDecideThePressedLookAndWhatRemoveAllSprTakesAway) {
    struct Case {
        int tag;
        int pressedOpacity;
        bool staysOnScreen;
    };
    // The tags sit on both sides of each limit, 99 and 100, then 199 and 200, so that a limit
    // shifted by one fails.
    const Case cases[] = {{0, 100, false},  {99, 100, false}, {100, 100, true},
                          {199, 100, true}, {200, 255, true}, {250, 255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // All the cases share one layer, so callbacks from the case before must not be counted.
        layer->callbacks.clear();
        eng::Sprite* sprite = button(100, 100, c.tag);
        director().touchBegan(0, {100, 100});
        EXPECT_EQ(sprite->getOpacity(), c.pressedOpacity);
        director().touchEnded(0, {100, 100});
        EXPECT_EQ(layer->callbacks, std::vector<int>{c.tag});

        // Holds a reference across removeAllSpr, because the layer may drop the last one for tags
        // below 100 and the sprite is read again afterwards.
        eng::RefPtr<eng::Sprite> keep(sprite);
        layer->removeAllSpr();
        EXPECT_EQ(sprite->getParent() == layer, c.staysOnScreen);
        // The registration goes for every tag, even where the sprite stays visible. The second tap
        // therefore adds nothing and the count remains 1.
        EXPECT_EQ(layer->getBtn(c.tag), nullptr);
        director().touchBegan(0, {100, 100});
        director().touchEnded(0, {100, 100});
        EXPECT_EQ(layer->callbacks.size(), 1u);
        // A sprite left on the layer would otherwise still be there in the next case, which puts
        // its button at the same place.
        if (c.staysOnScreen) sprite->removeFromParent();
    }
}

// The label and its dot are attached after the button was registered, yet both dim with it, so the
// look reaches nested children present at the time of the press.
TEST_F(ButtonLayer, ThePressedLookDimsTheWholeChildTree) {
    eng::Sprite* key = button(100, 100, 4);
    eng::Sprite* label = eng::Sprite::createWithRect(eng::Rect(0, 0, 10, 10));
    eng::Sprite* dot = eng::Sprite::createWithRect(eng::Rect(0, 0, 2, 2));
    label->addChild(dot);
    key->addChild(label);
    director().touchBegan(0, {100, 100});
    EXPECT_EQ(label->getOpacity(), 100);
    EXPECT_EQ(dot->getOpacity(), 100);
    director().touchEnded(0, {100, 100});
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(dot->getOpacity(), 255);
}

// Turning touch off stops presses, hooks and callbacks but not the swallowing: the layer still
// shields whatever lies below it.
TEST_F(ButtonLayer, WithTouchOffNothingIsPressedAndEveryTouchIsStillSwallowed) {
    eng::Sprite* key = button(100, 100, 4);
    layer->touchEnabled = false;
    director().touchBegan(0, {100, 100});
    director().touchEnded(0, {100, 100});
    EXPECT_EQ(layer->touchObject, nullptr);
    EXPECT_EQ(key->getOpacity(), 255);
    EXPECT_TRUE(layer->events.empty());
    EXPECT_TRUE(layer->callbacks.empty());
    EXPECT_EQ(below->reached, 0);
}

// The held button outlives its own finger when touch is off at the release. A cancelled touch does
// not let it go either; a later touch that ends does, and since that one ends at (300, 300), off
// the button, no callback runs.
TEST_F(ButtonLayer, AButtonHeldWhenTouchGoesOffStaysDimmedUntilALaterTouchEnds) {
    eng::Sprite* key = button(100, 100, 4);
    director().touchBegan(0, {100, 100});
    layer->touchEnabled = false;
    director().touchEnded(0, {100, 100});
    EXPECT_EQ(layer->touchObject, key);
    EXPECT_EQ(key->getOpacity(), 100);

    layer->touchEnabled = true;
    director().touchBegan(1, {100, 100});  // pressed already held: nothing new is pressed
    director().eventDispatcher().touchCancelled(1, {100, 100});
    EXPECT_EQ(layer->touchObject, key);
    EXPECT_EQ(key->getOpacity(), 100);

    director().touchBegan(2, {300, 300});
    director().touchEnded(2, {300, 300});
    EXPECT_EQ(layer->touchObject, nullptr);
    EXPECT_EQ(key->getOpacity(), 255);
    EXPECT_TRUE(layer->callbacks.empty());
}

// The layer keeps one held button and does not note which finger pressed it. Any finger's move or
// release is therefore measured against that button.
TEST_F(ButtonLayer, ASecondFingerPressesNothingButItsEventsActOnTheHeldButton) {
    eng::Sprite* first = button(100, 100, 1);
    button(300, 100, 2);
    director().touchBegan(0, {100, 100});
    // Drops the "in" of the first press, so that what follows belongs to the second finger.
    layer->events.clear();
    director().touchBegan(1, {300, 100});
    EXPECT_EQ(layer->touchObject, first);
    // A single "out" although the finger is right on button 2: while a button is held, only that
    // one is tested.
    EXPECT_EQ(layer->events, std::vector<std::string>{"out"});
    director().touchMoved(1, {310, 100});
    EXPECT_EQ(first->getOpacity(), 255);
    // The second finger ends on the first button, which counts as its release. When the first
    // finger lifts later nothing is held, so the callback does not run twice.
    director().touchEnded(1, {100, 100});
    EXPECT_EQ(layer->callbacks, std::vector<int>{1});
    director().touchEnded(0, {100, 100});
    EXPECT_EQ(layer->callbacks, std::vector<int>{1});
}

// removeBtn ends the touches but leaves the sprite on the layer, dimmed here because of the true
// argument. setBtnColor still reaches it, so removed buttons are tinted along with the rest.
TEST_F(ButtonLayer, ARemovedButtonStaysDimmedAndTintableButNoLongerReacts) {
    eng::Sprite* key = button(100, 100, 4);
    layer->removeBtn(4, true);
    EXPECT_EQ(key->getOpacity(), 100);
    EXPECT_EQ(layer->getBtn(4), nullptr);
    EXPECT_EQ(key->getParent(), layer);
    director().touchBegan(0, {100, 100});
    director().touchEnded(0, {100, 100});
    EXPECT_TRUE(layer->callbacks.empty());
    layer->setBtnColor(eng::Color3B(10, 20, 30));
    EXPECT_EQ(key->getColor(), eng::Color3B(10, 20, 30));
}

TEST_F(ButtonLayer, RemovingWithoutDimmingAndRemovingEverythingKeepTheLooks) {
    eng::Sprite* a = button(100, 100, 1);
    eng::Sprite* b = button(300, 100, 2);
    layer->removeBtn(a, false);
    EXPECT_EQ(a->getOpacity(), 255);
    // A null sprite is accepted and adds no entry: the removed list ends with two sprites, in the
    // order they were removed.
    layer->removeBtn(static_cast<eng::Sprite*>(nullptr), true);
    layer->removeAllBtn();
    EXPECT_EQ(layer->getBtn(2), nullptr);
    EXPECT_EQ(b->getOpacity(), 255);
    ASSERT_EQ(layer->removedBtnArray->size(), 2u);
    EXPECT_EQ(layer->removedBtnArray->at(0), a);
    EXPECT_EQ(layer->removedBtnArray->at(1), b);
}

TEST_F(ButtonLayer, ACallbackMayReplaceTheButtons) {
    class Replacer : public Recorder {
    public:
        void callback_btn(int tag) override {
            Recorder::callback_btn(tag);
            // This takes away the very button whose release is being handled, since tag 10 is
            // below 100. The layer's release code must not depend on that button or its list entry
            // once the callback has run.
            removeAllSpr();
            eng::Sprite* fresh = eng::Sprite::createWithRect(eng::Rect(0, 0, 100, 100));
            fresh->setPosition(100, 100);
            addChild(fresh);
            addBtn(fresh, tag + 1);
        }
    };
    auto* replacer = eng::createNode<Replacer>();
    // Order 2 places this layer above the recorder, so the taps at (100, 100) come here first.
    scene->addChild(replacer, 2);
    eng::Sprite* key = eng::Sprite::createWithRect(eng::Rect(0, 0, 100, 100));
    key->setPosition(100, 100);
    replacer->addChild(key);
    replacer->addBtn(key, 10);
    for (int i = 0; i < 3; ++i) {
        director().touchBegan(0, {100, 100});
        director().touchEnded(0, {100, 100});
    }
    // The same spot is tapped three times, and each tap finds the button the one before it had put
    // there: 10, then 11, then 12.
    EXPECT_EQ(replacer->callbacks, (std::vector<int>{10, 11, 12}));
}

// Digit i stands at i * (20 + spacing): 305 with spacing 4 gives 0, 24 and 48. Zero still shows
// one digit, and a single digit ignores the spacing.
TEST_F(ButtonLayer, TheDigitRowStartsAtTheOriginAndStepsByADigitWidthPlusTheSpacing) {
    struct Case {
        int number;
        int spacing;
        std::vector<float> xs;
    };
    const Case cases[] = {{0, 0, {0}}, {305, 4, {0, 24, 48}}, {7, 9, {0}}, {1000, 0, {0, 20, 40, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        eng::Node* row = eng::Node::create();
        layer->createTotalNumSpr(row, c.number, c.spacing);
        ASSERT_EQ(row->getChildrenCount(), c.xs.size());
        std::string digits = std::to_string(c.number);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            // The children are in reading order, so child i must show character i of the number.
            auto* digit = static_cast<eng::Sprite*>(row->getChildren().at(i));
            EXPECT_EQ(digit->getPositionX(), c.xs[i]);
            EXPECT_EQ(digit->getPositionY(), 0);
            EXPECT_EQ(digit->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
            EXPECT_EQ(digit->getSpriteFrame(), eng::SpriteFrameCache::instance().getSpriteFrameByName(
                                                   std::string("Num") + digits[i] + ".webp"));
        }
    }
}

TEST_F(ButtonLayer, AfterLeavingTheRunningSceneNoButtonIsFound) {
    button(100, 100, 4);
    ASSERT_NE(layer->getBtn(4), nullptr);
    // Leaving the scene could free the layer, and it is still used below.
    eng::RefPtr<Recorder> keep(layer);
    layer->removeFromParent();
    EXPECT_EQ(layer->getBtn(4), nullptr);
    EXPECT_EQ(layer->btnArray, nullptr);
    EXPECT_FALSE(layer->isKeyboardEnabled());
    // Once the layer has left, its button list is null; these calls must cope with that and do
    // nothing.
    layer->removeBtn(4, true);
    layer->removeAllSpr();
}

}  // namespace
