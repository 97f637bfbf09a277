// ActionSchedulerTest.cpp: action timing and scheduler intervals.
#include <gtest/gtest.h>

#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "support/EngineTestSupport.h"

namespace eng::test {
namespace {

// Steps the engine by hand and checks where actions and timers stand after a known amount of time.
// A frame lasts 1/60 s unless a test passes its own length, so expected values follow from frame
// counts. Actions and node timers need a node on the running stage, which runningNode provides; it
// hands its scene to the Director and returns the child at position (0, 0). The same fixture also
// serves the parameterised interval tests.
class Timing : public EngineTest {
protected:
    Node* runningNode() {
        Scene* scene = Scene::create();
        Node* node = Node::create();
        scene->addChild(node);
        Director::instance().runWithScene(scene);
        return node;
    }
};

TEST_F(Timing, TwoChainedMovesEndWhereAndWhenTheyShould) {
    Node* node = runningNode();
    bool done = false;
    int doneFrame = -1;
    node->runAction(Sequence::create({MoveTo::create(0.3f, {100, 0}), MoveTo::create(0.3f, {100, 200}),
                                      CallFunc::create([&] { done = true; })}));
    // The cap of 40 frames ends the loop if the callback never comes; doneFrame then stays -1 and
    // the check below fails.
    for (int frame = 1; frame <= 40 && !done; ++frame) {
        frames(1);
        // Each move takes 0.3 s, or 18 frames: frame 9 is halfway through the first, frame 27
        // halfway through the second, and the callback runs in frame 36 along with the end of the
        // second move.
        if (frame == 9) {
            EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
            EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
        }
        if (frame == 18) {
            EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
        }
        if (frame == 27) {
            EXPECT_NEAR(node->getPositionY(), 100, 1e-2);
        }
        if (done) doneFrame = frame;
    }
    EXPECT_EQ(doneFrame, 36);
    EXPECT_EQ(node->getPosition(), Vec2(100, 200));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Timing, LeftoverTimeFlowsIntoTheNextActionOnALongFrame) {
    Node* node = runningNode();
    node->runAction(Sequence::create({MoveTo::create(0.3f, {100, 0}), MoveTo::create(0.3f, {100, 200})}));
    // The first move uses 0.3 s of the 0.45 s. The remaining 0.15 s is half of the second move, so
    // y is 100 and not 0.
    frames(1, 0.45f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-2);
}

TEST_F(Timing, FadesScaleAndRotationReachTheirTargets) {
    Node* node = runningNode();
    node->setOpacity(0);
    node->runAction(FadeIn::create(0.2f));
    node->runAction(ScaleTo::create(0.2f, 2, 0.5f));
    node->runAction(RotateBy::create(0.2f, 90));
    // Six frames are 0.1 s, half of each action: 255 / 2 is 127.5, hence the tolerance of 1.
    frames(6);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    frames(6);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    node->runAction(FadeTo::create(0.1f, 100));
    // Runs beside the FadeTo above. The delay lasts as long as that fade, so the two do not fight
    // over the opacity: 100 is reached after 6 frames, 0 after 12.
    node->runAction(Sequence::create({DelayTime::create(0.1f), FadeOut::create(0.1f)}));
    frames(12);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(Timing, RepeatForeverKeepsItsRhythmAndCallFuncNGetsTheTarget) {
    Node* node = runningNode();
    int rounds = 0;
    Node* seen = nullptr;
    node->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.25f), CallFuncN::create([&](Node* n) { ++rounds, seen = n; })})));
    frames(60);  // 1 s: four rounds of 0.25 s
    EXPECT_EQ(rounds, 4);
    EXPECT_EQ(seen, node);
    // 1 s plus 0.6 s makes 1.6 s, which holds six whole rounds of 0.25 s.
    frames(1, 0.6f);  // a long frame carries its excess into the next rounds
    EXPECT_EQ(rounds, 6);
}

TEST_F(Timing, ActionsOfANodeOffStageWaitUntilItEnters) {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    Node* node = Node::create();
    node->runAction(MoveTo::create(0.1f, {10, 10}));
    // Ten frames would be more than enough for the 0.1 s move, yet no time counts for a node
    // without a running scene. After it is added, the move needs its full six frames.
    frames(10);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    scene->addChild(node);
    frames(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(Timing, AnimateShowsEachFrameForItsDelayAndStaysOnTheLast) {
    Texture2D* texture = Texture2D::create(64, 16, nullptr);
    RefVector<SpriteFrame> framesList;
    for (int i = 0; i < 4; ++i) framesList.pushBack(SpriteFrame::create(texture, Rect(16.0f * i, 0, 16, 16)));
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrame(framesList.at(0));
    scene->addChild(sprite);
    Director::instance().runWithScene(scene);
    sprite->runAction(Animate::create(Animation::create(framesList, 0.1f)));
    frames(7);  // 0.1167 s: second frame
    EXPECT_EQ(sprite->getSpriteFrame(), framesList.at(1));
    // 27 frames are 0.45 s, past the 0.4 s that four pictures take, so the action has ended and
    // left the last picture in place.
    frames(20);
    EXPECT_EQ(sprite->getSpriteFrame(), framesList.at(3));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

struct UnevenCase {
    const char* name;
    std::vector<float> deltas;
    float interval;
    int expected;
};

class SchedulerIntervals : public Timing, public ::testing::WithParamInterface<UnevenCase> {};

TEST_P(SchedulerIntervals, FireOncePerElapsedIntervalWithoutDrift) {
    Node* node = runningNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, GetParam().interval, "tick");
    for (float dt : GetParam().deltas) frames(1, dt);
    EXPECT_EQ(fired, GetParam().expected);
}

// The expected count is the total time divided by the interval, rounded down. The jittery deltas
// add up to 0.51 s, so a 0.1 s timer fires 5 times, twice within the 0.2 s frame. An interval of 0
// means once per frame however long it is, so three deltas give 3.
INSTANTIATE_TEST_SUITE_P(Uneven, SchedulerIntervals,
                         ::testing::Values(UnevenCase{"steady", std::vector<float>(32, 1.0f / 32), 0.125f, 8},
                                           UnevenCase{
                                               "jittery", {0.03f, 0.09f, 0.01f, 0.12f, 0.06f, 0.2f}, 0.1f, 5},
                                           UnevenCase{"one long frame", {0.35f}, 0.1f, 3},
                                           UnevenCase{"every frame", {0.5f, 0.01f, 0.02f}, 0, 3}),
                         [](const ::testing::TestParamInfo<UnevenCase>& param) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so spaces are replaced.
                             std::string n = param.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST_F(Timing, OnceTimersRepeatsAndDelays) {
    Node* node = runningNode();
    int once = 0, repeated = 0, updates = 0;
    float lastUpdateDt = 0;
    struct Updating : Node {
        int* count = nullptr;
        float* last = nullptr;
        void update(float dt) override { ++*count, *last = dt; }
    };
    auto* updating = createNode<Updating>();
    // Both pointers must be set before a frame runs, because update writes through them unchecked.
    updating->count = &updates;
    updating->last = &lastUpdateDt;
    node->addChild(updating);
    updating->scheduleUpdate();
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    // A repeat count of 2 means two more calls after the first, so three in all. With the 0.3 s
    // delay and 0.1 s interval they fit well inside the 60 frames.
    node->schedule([&](float) { ++repeated; }, 0.1f, 2, 0.3f, "three times");
    frames(60);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(updates, 60);
    EXPECT_FLOAT_EQ(lastUpdateDt, 1.0f / 60);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(Timing, UnscheduleFromInsideItsOwnCallbackAndPausedDirectorFreezesTime) {
    Node* node = runningNode();
    int fired = 0;
    node->schedule(
        [&](float) {
            if (++fired == 2) node->unschedule("tick");
        },
        0.1f, "tick");
    // 0.55 s holds five intervals, but the callback removes its own timer on the second call, and
    // the catch-up within the same frame must stop there.
    frames(1, 0.55f);
    EXPECT_EQ(fired, 2);

    node->runAction(MoveTo::create(0.1f, {50, 0}));
    Director::instance().pause();
    // Half a second of paused frames must not count towards the 0.1 s move, which then takes its
    // usual six frames after resume.
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    Director::instance().resume();
    frames(6);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
}

}  // namespace
}  // namespace eng::test
