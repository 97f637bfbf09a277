// DirectorTest.cpp: scene replacement at once and through the fade, input during the fade.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "support/EngineTestSupport.h"

namespace eng::test {
namespace {

// Swaps small named scenes through the Director and compares the order of their lifecycle calls
// with an expected list. Each Screen layer appends "name:event" to a log shared by the scenes of a
// test, so the interleaving of the leaving and the arriving scene can be read from one vector. A
// replacement is only a request until the next frame, so tests call frames() before they look. The
// last test leaves scenes aside and checks how a View maps design units to pixels.
class Scenes : public EngineTest {};

// A layer that counts its timer ticks, logs its lifecycle and the touches it hears.
class Screen : public Layer {
public:
    // Name and log are set before the layer joins the scene, since onEnter already writes to the
    // log. The pointer given through out does not own the layer; a test that reads it after the
    // scene is gone must hold its own RefPtr.
    static Scene* scene(std::string name, std::vector<std::string>* log, Screen** out = nullptr) {
        Scene* s = Scene::create();
        auto* layer = createNode<Screen>();
        layer->name_ = std::move(name);
        layer->log_ = log;
        s->addChild(layer);
        if (out) *out = layer;
        return s;
    }
    void onEnter() override {
        Layer::onEnter();
        log_->push_back(name_ + ":enter");
        // Interval 0 ticks once per frame, so ticks tells how many frames this layer was running.
        schedule([this](float) { ++ticks; }, 0, "tick");
        TouchListener* l = TouchListener::create();
        // Returning true claims the touch; the log entry is what shows whether input reached this
        // layer.
        l->onBegan = [this](Touch*, Event*) {
            log_->push_back(name_ + ":touch");
            return true;
        };
        Director::instance().eventDispatcher().addListener(l, this);
    }
    void onEnterTransitionFinished() override {
        Layer::onEnterTransitionFinished();
        log_->push_back(name_ + ":entered");
    }
    void onExitTransitionStarted() override {
        Layer::onExitTransitionStarted();
        log_->push_back(name_ + ":leaving");
    }
    void onExit() override {
        log_->push_back(name_ + ":exit");
        Layer::onExit();
    }
    int ticks = 0;
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(Scenes, ReplaceAtOnceSwitchesAtTheNextFrameStart) {
    Screen* first = nullptr;
    Director& d = Director::instance();
    std::vector<std::string> observed;
    std::vector<std::pair<SceneArrival::Kind, float>> arrivals;
    d.setSceneObserver([&](Scene* s, SceneArrival arrival) {
        // The cast relies on Screen::scene, which makes the layer the scene's first child. For a
        // fade the observer is handed the arriving scene and not the transition, or this would not
        // find a Screen.
        observed.push_back(static_cast<Screen*>(s->getChildren().at(0))->name_);
        arrivals.emplace_back(arrival.kind, arrival.seconds);
    });
    d.runWithScene(Screen::scene("a", &log, &first));
    frames(3);
    d.replaceScene(Screen::scene("b", &log));
    EXPECT_EQ(log.back(), "a:entered");  // nothing happens until the frame runs
    // Keeps the layer alive once its scene has been replaced, so that its ticks can still be read.
    RefPtr<Screen> keep(first);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:entered", "a:leaving", "a:exit", "b:enter",
                                             "b:entered"}));
    EXPECT_EQ(first->ticks, 4);  // it ran its update in the frame of the switch
    d.replaceScene(TransitionFade::create(0.5f, Screen::scene("c", &log)));
    frames(1);  // told at the start of the fade
    EXPECT_EQ(observed, (std::vector<std::string>{"a", "b", "c"}));
    using Kind = SceneArrival::Kind;
    EXPECT_EQ(arrivals,
              (std::vector<std::pair<Kind, float>>{{Kind::First, 0}, {Kind::Direct, 0}, {Kind::Fade, 0.5f}}));
}

TEST_F(Scenes, FadeKeepsTheLeavingSceneRunningBlocksInputAndDarkensMidway) {
    Screen* first = nullptr;
    Screen* second = nullptr;
    Director& d = Director::instance();
    d.runWithScene(Screen::scene("a", &log, &first));
    RefPtr<Screen> keepFirst(first);
    log.clear();
    d.replaceScene(TransitionFade::create(0.5f, Screen::scene("b", &log, &second)));
    frames(1);  // the transition starts
    // During a fade both scenes are on stage: b has entered, but a has not exited and b has not
    // been told that the transition is finished.
    EXPECT_EQ(log, (std::vector<std::string>{"a:leaving", "b:enter"}));
    auto* fade = dynamic_cast<TransitionFade*>(d.getRunningScene());
    ASSERT_NE(fade, nullptr);

    // A full tap while the fade runs. Neither scene may log it, which the exact list below and the
    // final count both confirm.
    d.touchBegan(1, {10, 10});
    d.touchEnded(1, {10, 10});
    int ticksBefore = first->ticks;
    frames(14);  // about 0.25 s in: nearly black, still the leaving scene
    // The first half of the fade lasts 0.25 s, or 15 frames. After 14 of them an even darkening
    // gives about 255 * 14 / 15 = 238.
    EXPECT_GT(fade->coverOpacity(), 230);
    EXPECT_GT(first->ticks, ticksBefore);
    ASSERT_FALSE(device.ops.empty());
    // The cover is the last thing drawn, so it lies over the scene: a quad without texture, black
    // and nearly opaque.
    EXPECT_EQ(device.ops.back().quad.texture, nullptr);
    EXPECT_GT(device.ops.back().color.a, 200);
    EXPECT_EQ(device.ops.back().color.r, 0);

    frames(16);  // 30 ticks of the transition: 0.5 s, done
    EXPECT_EQ(log, (std::vector<std::string>{"a:leaving", "b:enter", "a:exit", "b:entered"}));
    frames(1);
    // The transition has stepped aside and b's own scene is running, with its Screen as first
    // child.
    EXPECT_EQ(d.getRunningScene()->getChildren().at(0), second);
    d.touchBegan(2, {10, 10});
    EXPECT_EQ(log.back(), "b:touch");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:touch"), 0);
}

TEST_F(Scenes, ReplacingDuringAFadeSettlesItFirst) {
    Director& d = Director::instance();
    d.runWithScene(Screen::scene("a", &log));
    d.replaceScene(TransitionFade::create(0.5f, Screen::scene("b", &log)));
    frames(5);
    d.replaceScene(Screen::scene("c", &log));
    frames(2);
    // The unfinished fade is completed before c comes in: a exits and b gets its "entered", so b
    // still sees a full lifecycle before it leaves.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:entered", "a:leaving", "b:enter", "a:exit",
                                             "b:entered", "b:leaving", "b:exit", "c:enter", "c:entered"}));
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(log.back(), "c:touch");
}

TEST_F(Scenes, PurgeTakesDownTheRunningSceneAndEndIsHonouredAtFrameEnd) {
    Director& d = Director::instance();
    d.runWithScene(Screen::scene("a", &log));
    d.end();
    // end() only leaves a request; the scene is taken down by the frame that follows.
    EXPECT_TRUE(d.isEndRequested());
    frames(1);
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_EQ(log.back(), "a:exit");
}

TEST_F(Scenes, ViewPoliciesAndConversions) {
    View* view = View::create("v", Size(1080, 1920));
    view->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
    // ExactFit scales each axis on its own: 1080 / 480 = 2.25 and 1920 / 800 = 2.4.
    EXPECT_FLOAT_EQ(view->scaleX(), 2.25f);
    EXPECT_FLOAT_EQ(view->scaleY(), 2.4f);
    EXPECT_EQ(view->getVisibleSize(), Size(480, 800));
    // Design y grows upwards and frame y downwards, so the design's top edge at 800 becomes pixel
    // row 0.
    Vec2 pixel = view->designToFrame({240, 800});
    EXPECT_NEAR(pixel.x, 540, 1e-3);
    EXPECT_NEAR(pixel.y, 0, 1e-3);
    Vec2 back = view->frameToDesign({540, 1920});
    EXPECT_NEAR(back.x, 240, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // NoBorder uses the larger scale, 2.4, for both axes. Only 1080 / 2.4 = 450 of the 480 units
    // fit across, and the 30 lost are split into 15 on each side.
    view->setDesignResolutionSize(480, 800, ResolutionPolicy::NoBorder);
    EXPECT_NEAR(view->getVisibleSize().width, 450, 1e-3);
    EXPECT_NEAR(view->getVisibleOrigin().x, 15, 1e-3);
    view->setDesignResolutionSize(0, 800, ResolutionPolicy::ShowAll);
    // A design size with a zero width is refused as a whole, so the earlier policy stays in force.
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::NoBorder);
}

}  // namespace
}  // namespace eng::test
