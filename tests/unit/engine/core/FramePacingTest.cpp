// FramePacingTest.cpp: a window draws only what changed, and says how long it may sleep.
#include <gtest/gtest.h>

#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"
#include "support/EngineTestSupport.h"

namespace eng::test {
namespace {

// Records full and partial frames separately.
class PartialDevice : public RecordingDevice {
public:
    // Clearing ops leaves just the draws of this partial frame for a test to count. Returning true
    // tells the renderer that the device takes partial frames; damage keeps growing over the whole
    // test.
    bool beginPartialFrame(const Rect& area, Color4B) override {
        ops.clear();
        damage.push_back(area);
        return true;
    }
    void beginFrame(Color4B clear) override {
        RecordingDevice::beginFrame(clear);
        ++whole;
    }
    std::vector<Rect> damage;
    int whole = 0;
};

// Puts a 20x20 piece over a 480x800 background on a device that can redraw part of the picture.
// Tests then change one thing, run a frame, and see from whole and damage which kind of drawing it
// caused.
class Pacing : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Director::instance().renderer().setDevice(&partial);
        Director::instance().renderer().setSkipUnchanged(true);
        Scene* scene = Scene::create();
        auto sprite = [](int w, int h) {
            Texture2D* texture = Texture2D::create(w, h, nullptr);
            return Sprite::createWithSpriteFrame(
                SpriteFrame::create(texture, Rect(0, 0, static_cast<float>(w), static_cast<float>(h))));
        };
        background = sprite(480, 800);
        background->setPosition(240, 400);
        scene->addChild(background);
        piece = sprite(20, 20);
        piece->setPosition(100, 100);
        scene->addChild(piece);
        Director::instance().runWithScene(scene);
    }
    PartialDevice partial;
    Sprite* background = nullptr;
    Sprite* piece = nullptr;
};

TEST_F(Pacing, AnUnchangedFrameIsNotDrawnAndAMovedPieceRedrawsOnlyWhereItWasAndIs) {
    Director& d = Director::instance();
    frames(1);
    EXPECT_TRUE(d.lastFrameDrawn());
    EXPECT_EQ(partial.whole, 1);
    // Nothing moved in these three frames, so the device's count stays at the one frame from
    // before.
    frames(3);
    EXPECT_FALSE(d.lastFrameDrawn());
    EXPECT_EQ(partial.frames, 1);

    piece->setPosition(130, 100);
    frames(1);
    EXPECT_TRUE(d.lastFrameDrawn());
    ASSERT_EQ(partial.damage.size(), 1u);
    const Rect& area = partial.damage[0];
    // The piece is placed by its centre: 20 wide, it covered 90 to 110 and now covers 120 to 140.
    // The damage must span both, or a copy would stay behind at the old place.
    EXPECT_LE(area.minX(), 90);   // the old place
    EXPECT_GE(area.maxX(), 140);  // the new one
    // The piece is 20 high; the limit of 30 leaves room for a small margin but not for a full
    // redraw.
    EXPECT_LE(area.maxY() - area.minY(), 30);
    // The background under the damage is drawn again, below the piece.
    ASSERT_EQ(partial.ops.size(), 2u);
    EXPECT_EQ(partial.ops[1].quad.texture, piece->getTexture());

    // invalidate() forces a whole frame although nothing in the scene has changed.
    d.renderer().invalidate();
    frames(1);
    EXPECT_EQ(partial.whole, 2);
}

TEST_F(Pacing, ChangesThatCoverMostOfTheScreenOrTheDrawCountRedrawEverything) {
    frames(1);
    // The background fills the screen, so its damage is too large for a partial frame to pay off.
    background->setOpacity(100);
    frames(1);
    EXPECT_EQ(partial.whole, 2);
    // Hiding the piece removes a draw, so the new list no longer matches the old one item by item
    // and everything is redrawn.
    piece->setVisible(false);
    frames(1);
    EXPECT_EQ(partial.whole, 3);
    EXPECT_TRUE(partial.damage.empty());
}

TEST_F(Pacing, IdleTimeFollowsActionsTimersAndTheLastFrame) {
    Director& d = Director::instance();
    frames(1);
    EXPECT_EQ(d.idleSeconds(), 0) << "the last frame changed the picture";
    frames(1);
    EXPECT_GE(d.idleSeconds(), Scheduler::kNever);

    // A running action means idle time 0, even a delay that changes nothing on screen.
    piece->runAction(DelayTime::create(1));
    EXPECT_EQ(d.idleSeconds(), 0);
    piece->stopAllActions();

    d.scheduler().schedule([](float) {}, this, "later", 2, Scheduler::kRepeatForever, 0, false);
    EXPECT_NEAR(d.idleSeconds(), 2, 1e-4);
    // 30 frames use up 0.5 s of the 2 s interval, which leaves 1.5 s to sleep.
    frames(30);
    EXPECT_NEAR(d.idleSeconds(), 1.5, 1e-3);
    d.scheduler().unschedule(this, "later");

    // A per-frame update needs every frame, so there is no time to sleep until it is removed.
    d.scheduler().scheduleUpdate(
        this, [](float) {}, false);
    EXPECT_EQ(d.idleSeconds(), 0);
    d.scheduler().unscheduleUpdate(this);
    d.pause();
    d.scheduler().scheduleUpdate(
        this, [](float) {}, false);
    EXPECT_GE(d.idleSeconds(), Scheduler::kNever) << "paused: time stands still";
    d.resume();
    d.scheduler().unscheduleUpdate(this);
}

}  // namespace
}  // namespace eng::test
