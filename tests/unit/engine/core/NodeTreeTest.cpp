// NodeTreeTest.cpp: child order, tags, lifecycle, transforms and drawing order.
#include <gtest/gtest.h>

#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "support/EngineTestSupport.h"

namespace eng::test {
namespace {

// Builds small trees, runs them through the director and checks either the lifecycle log or the
// operations the test device recorded. Probe nodes write their names as the hooks pass through
// them, and solid sprites carry a number in their colour by which a drawn quad is recognised.
// Hooks run inside the call that causes them, so the log is compared right away; drawing and the
// freeing of pooled objects show only after a frame has run.
class NodeTree : public EngineTest {};

// A node that logs its lifecycle and queues a custom command when drawn.
class Probe : public Node {
public:
    static Probe* create(std::string name, std::vector<std::string>* log) {
        auto* p = createNode<Probe>();
        p->name = std::move(name);
        p->log = log;
        return p;
    }
    // Logged when the hook reaches this node: before its children on the way in, after them on
    // the way out.
    void onEnter() override {
        log->push_back(name + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionFinished() override {
        log->push_back(name + ":entered");
        Node::onEnterTransitionFinished();
    }
    void onExitTransitionStarted() override {
        log->push_back(name + ":leaving");
        Node::onExitTransitionStarted();
    }
    void onExit() override {
        Node::onExit();
        log->push_back(name + ":exit");
    }
    // The node's own origin in world space is copied into the command, which must not refer to
    // this call's locals if it runs after draw returns.
    void draw(Renderer& renderer, const AffineTransform& toWorld) override {
        Vec2 a = toWorld.apply({0, 0});
        renderer.addCustom(0, [a](Renderer& r) {
            r.drawLine(a, {a.x, 800}, 2, Color4B(142, 164, 175, 255));
        });
    }
    std::string name;
    std::vector<std::string>* log = nullptr;
};

// The shade serves as the sprite's identity: it is read back from the red channel of what was
// drawn.
Sprite* solid(uint8_t shade) {
    Sprite* s = Sprite::createWithRect(Rect(0, 0, 10, 10));
    s->setColor(Color3B(shade, shade, shade));
    return s;
}

TEST_F(NodeTree, ChildrenDrawInZOrderThenInsertionOrderWithCustomCommandBetweenNegativeAndOthers) {
    Scene* scene = Scene::create();
    Probe* board = Probe::create("board", &log);
    scene->addChild(board);
    // Shades give the expected drawing order, while the calls come in another. 3 and 4 share order
    // 1, so only insertion order separates them.
    board->addChild(solid(3), 1);
    board->addChild(solid(1), -1);
    board->addChild(solid(4), 1);
    board->addChild(solid(2), 0);
    board->addChild(solid(0), -5);
    Director::instance().runWithScene(scene);
    frames(1);

    std::vector<std::string> order;
    for (const DrawnOp& op : device.ops)
        order.push_back(op.kind == DrawnOp::Kind::Line ? "line" : std::to_string(op.quad.color.r));
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "line", "2", "3", "4"}));
}

TEST_F(NodeTree, LocalZOrderChangeResortsAndGlobalZOrderOverridesTree) {
    Scene* scene = Scene::create();
    Sprite* a = solid(1);
    Sprite* b = solid(2);
    Sprite* c = solid(3);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    a->setLocalZOrder(5);
    c->setGlobalZOrder(-1);
    Director::instance().runWithScene(scene);
    frames(1);
    ASSERT_EQ(device.ops.size(), 3u);
    // c was added last but its global order -1 puts it first. Within the tree b at 0 comes before
    // a at 5.
    EXPECT_EQ(device.ops[0].color.r, 3);
    EXPECT_EQ(device.ops[1].color.r, 2);
    EXPECT_EQ(device.ops[2].color.r, 1);
}

TEST_F(NodeTree, TagsFindAndRemoveChildren) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 51);
    parent->addChild(second, 0, 51);
    EXPECT_EQ(parent->getChildByTag(51), first);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    parent->removeChildByTag(51);
    EXPECT_EQ(parent->getChildByTag(51), second);
    second->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(second->getParent(), nullptr);
}

TEST_F(NodeTree, LifecycleHooksRunParentFirstOnEnterChildFirstOnExit) {
    Scene* scene = Scene::create();
    Probe* parent = Probe::create("p", &log);
    parent->addChild(Probe::create("c", &log));
    scene->addChild(parent);
    Director::instance().runWithScene(scene);
    // One hook goes through the whole tree before the next begins, so c has entered before p hears
    // that the transition is finished.
    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "c:enter", "p:entered", "c:entered"}));
    log.clear();
    parent->removeFromParent();
    // Leaving still runs parent first; only the exit itself runs child first.
    EXPECT_EQ(log, (std::vector<std::string>{"p:leaving", "c:leaving", "c:exit", "p:exit"}));
}

TEST_F(NodeTree, ChildAddedToRunningParentEntersAtOnce) {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    scene->addChild(Probe::create("late", &log));
    EXPECT_EQ(log, (std::vector<std::string>{"late:enter", "late:entered"}));
}

TEST_F(NodeTree, CleanupStopsActionsAndTimers) {
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    Director::instance().runWithScene(scene);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    node->runAction(RepeatForever::create(DelayTime::create(0.2f)));
    // Holds the node across the frames below; without it the node could be freed after its removal
    // and the queries would read dead memory.
    RefPtr<Node> keep(node);
    node->removeFromParent(true);
    frames(30);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTree, RotatedScaledChildCornerAndHitTesting) {
    // A 100 x 50 child centred at (200, 300), scaled (2, 1) and rotated 90 degrees clockwise,
    // inside a parent moved by (10, 20).
    Node* parent = Node::create();
    parent->setPosition(10, 20);
    Sprite* child = Sprite::createWithRect(Rect(0, 0, 100, 50));
    child->setPosition(200, 300);
    child->setScale(2, 1);
    child->setRotation(90);
    parent->addChild(child);

    // Local (0, 0) is the bottom-left corner; scaled it is 100 left of and 25 below the centre,
    // turned clockwise it lands 25 left and 100 above the centre.
    Vec2 corner = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 10 + 200 - 25, 1e-3);
    EXPECT_NEAR(corner.y, 20 + 300 + 100, 1e-3);
    Vec2 back = child->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);

    // The box is in the parent's space, so the parent's (10, 20) doesn't count. The turn swaps the
    // sides: 50 wide and 100 * 2 = 200 high, so x runs from 175 to 225 and y from 200 to 400 about
    // (200, 300).
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_TRUE(box.containsPoint({200, 390}));
    EXPECT_FALSE(box.containsPoint({240, 300}));
}

TEST_F(NodeTree, OpacityAndColourAreNotInheritedAndInvisibleSubtreesDoNotDraw) {
    Scene* scene = Scene::create();
    Sprite* parent = solid(10);
    parent->setOpacity(100);
    Sprite* child = solid(20);
    parent->addChild(child);
    Sprite* hidden = solid(30);
    hidden->setVisible(false);
    // This child is itself visible; it stays undrawn because its parent is hidden.
    hidden->addChild(solid(40));
    scene->addChild(parent);
    scene->addChild(hidden);
    Director::instance().runWithScene(scene);
    frames(1);
    ASSERT_EQ(device.ops.size(), 2u);
    EXPECT_EQ(device.ops[0].color, Color4B(10, 10, 10, 100));
    EXPECT_EQ(device.ops[1].color, Color4B(20, 20, 20, 255));
}

TEST_F(NodeTree, UnreferencedObjectsAreFreedAtFrameEndAndRetainedOnesSurvive) {
    // Static because a local class can't use the test's ordinary locals; set to 0 below for
    // repeated runs in one process.
    static int alive = 0;
    struct Counted : Node {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    alive = 0;
    createNode<Counted>();
    Node* kept = createNode<Counted>();
    kept->retain();
    Scene* scene = Scene::create();
    scene->addChild(createNode<Counted>());
    Director::instance().runWithScene(scene);
    EXPECT_EQ(alive, 3);
    frames(1);
    EXPECT_EQ(alive, 2);
    // After the frame the pool's hold is gone, so this release drops the last reference and frees
    // the node at once.
    kept->release();
    EXPECT_EQ(alive, 1);
    Director::instance().purge();
    frames(1);
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTree, RemovingASiblingFromACallbackDuringDrawIsSafe) {
    Scene* scene = Scene::create();
    Node* victim = solid(9);
    struct Remover : Node {
        Node* target = nullptr;
        void draw(Renderer&, const AffineTransform&) override {
            if (target) target->removeFromParent();
            // Cleared so that the second frame doesn't reach for a node that may be freed by then.
            target = nullptr;
        }
    };
    auto* remover = createNode<Remover>();
    remover->target = victim;
    scene->addChild(remover);
    // Added after the remover, so it is still waiting to be drawn when it is taken out of the list
    // being walked.
    scene->addChild(victim);
    Director::instance().runWithScene(scene);
    frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace eng::test
