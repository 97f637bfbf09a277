// Node.cpp
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

namespace eng {
namespace {
// Keeps the node tree and carries lifecycle calls, transforms and drawing down through it. Adding
// a child to a running node makes it enter at once, and removing it makes it exit, so running_
// follows membership of the running scene. Actions, timers and listeners live in the director's
// managers with the node as key; onEnter() resumes them and onExit() pauses them. Order changes
// only mark the parent dirty, and visit() sorts before it draws. Walks that call into children use
// a retained copy of the list, and this counter numbers additions to settle equal z-orders.
unsigned g_arrivalCounter = 0;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
}  // namespace

Node* Node::create() { return createNode<Node>(); }

Node::Node() = default;

// Children held elsewhere can outlive this node, and parent_ is a plain pointer, so it is cleared
// here before the children_ member releases them.
Node::~Node() {
    Director& director = Director::instance();
    director.scheduler().unscheduleAll(this);
    director.eventDispatcher().removeListenersForNode(this);
    for (Node* child : children_) child->parent_ = nullptr;
}

// Does nothing for a null child, the node itself or a child that still has a parent, so moving a
// node means removing it from the old parent first. Without a tag argument the child keeps the tag
// it had.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this || child->parent_) return;
    child->localZOrder_ = localZOrder;
    if (tag != kInvalidTag) child->tag_ = tag;
    child->arrivalOrder_ = ++g_arrivalCounter;
    child->parent_ = this;
    children_.pushBack(child);
    childrenDirty_ = true;
    // The parent link and list entry are in place before these hooks run, so the child can already
    // reach its parent from onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionFinished();
    }
}

// Expects child to be in this node's list. The local reference keeps it alive after eraseObject()
// drops the list's one, which may be the last; the exit hooks and cleanup still see the parent.
void Node::detachChild(Node* child, bool doCleanup) {
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionStarted();
        child->onExit();
    }
    // Without cleanup the child's actions and timers stay registered but paused, and entering a
    // running scene again resumes them.
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.eraseObject(child);
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    RefVector<Node> children = children_;
    // removeChild() edits children_, hence the copy. It also checks the parent again, so a child
    // already removed by a sibling's exit hook is passed over.
    for (Node* child : children) removeChild(child, doCleanup);
}

void Node::removeFromParent(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

// Looks at direct children only. With duplicate tags the first in the current list order wins, and
// a sort can change which one that is.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    // The arrival number is needed although the sort is stable. If A and B share z 0 and A goes to
    // 1, is sorted, and returns to 0, stability alone would leave B before A; the number puts A
    // first again.
    children_.stableSort([](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->arrivalOrder_ < b->arrivalOrder_;
    });
    childrenDirty_ = false;
}

void Node::setPosition(Vec2 position) { position_ = position; }
void Node::setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
void Node::setContentSize(Size size) { contentSize_ = size; }
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

AffineTransform Node::nodeToParentTransform() const {
    // parent <- translate(position) <- rotate <- scale <- translate(-anchor in points)
    Vec2 anchor = ignoreAnchorForPosition_ ? Vec2() : getAnchorPointInPoints();
    // Angles are clockwise in a y-up space, hence the minus. At 90 degrees and scale 1, a = 0, b =
    // -1, c = 1 and d = 0, so the point (1, 0) turns to (0, -1).
    float radians = -rotation_ * kDegreesToRadians;
    float cs = std::cos(radians), sn = std::sin(radians);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Subtracting the rotated and scaled anchor makes the anchor point land exactly on position_.
    // Content of 100 x 50 with anchor (0.5, 0.5) puts its point (50, 25) there.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last. Nothing is cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::onEnter() {
    // Set before the children enter: a child added here by one of their hooks is entered by
    // addChild() itself, and as the copy below lacks it, it does not enter twice.
    running_ = true;
    resume();
    RefVector<Node> children = children_;
    for (Node* child : children) child->onEnter();
}

void Node::onEnterTransitionFinished() {
    RefVector<Node> children = children_;
    for (Node* child : children) child->onEnterTransitionFinished();
}

void Node::onExitTransitionStarted() {
    RefVector<Node> children = children_;
    for (Node* child : children) child->onExitTransitionStarted();
}

// running_ stays true until the children have exited, so their hooks still find a running parent.
void Node::onExit() {
    RefVector<Node> children = children_;
    for (Node* child : children) child->onExit();
    pause();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    RefVector<Node> children = children_;
    for (Node* child : children) child->cleanup();
}

// Affects this node alone; children are paused by their own onExit(), not from here.
void Node::pause() {
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
    director.eventDispatcher().pauseListenersForNode(this, true);
}

void Node::resume() {
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    director.actionManager().resumeTarget(this);
    director.eventDispatcher().pauseListenersForNode(this, false);
}

Action* Node::runAction(Action* action) {
    // The last argument starts the action paused when the node is not running; the resume() in
    // onEnter() then sets it going.
    Director::instance().actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::instance().actionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::instance().actionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::instance().actionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::instance().actionManager().getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActions(this);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::instance().scheduler().schedule(std::move(callback), this, key, interval, repeat, delay,
                                              !running_);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    // The callback captures a plain this, so it must not outlive the node; the destructor's
    // unscheduleAll() removes it.
    Director::instance().scheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }
void Node::unscheduleAllCallbacks() { Director::instance().scheduler().unscheduleAll(this); }

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, since the children are reached only from here.
    if (!visible_) return;
    sortChildrenIfNeeded();
    AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    // Children may be removed while drawing (custom commands run later, but draw() may act), so
    // walk a retained copy.
    RefVector<Node> children = children_;
    std::size_t i = 0;
    // Relies on the sort above: negative children come first in the list and are drawn behind this
    // node. With z-orders -1, 0 and 2, the order is -1, the node itself, 0, 2.
    for (; i < children.size() && children.at(i)->localZOrder_ < 0; ++i)
        children.at(i)->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) children.at(i)->visit(renderer, toWorld);
}

}  // namespace eng
