// Node.h: the scene-graph node: a transform, children ordered for drawing, a lifecycle, actions and
// scheduled callbacks.
//
// Lifecycle, in the order the director calls it:
//   1. onEnter()                    the node joined the running scene (children after the parent)
//   2. onEnterTransitionFinished()  the transition that brought it in has ended (or there was none)
//   3. onExitTransitionStarted()    a transition that takes it away has begun
//   4. onExit()                     the node left the running scene (children before the parent)
//   5. cleanup()                    its actions and scheduled callbacks are stopped for good
// A node runs its actions and scheduled callbacks only between onEnter and onExit. Removing a child
// from inside a touch, key, action or scheduled callback is safe: walkers hold references.
#pragma once

#include <functional>
#include <new>
#include <string>
#include <utility>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static Node* create();
    ~Node() override;

    virtual bool init() { return true; }

    // Children, drawn in ascending local z-order and, for equal z, in order of addition.
    virtual void addChild(Node* child, int localZOrder = 0, int tag = kInvalidTag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const RefVector<Node>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Orders commands across the whole frame; equal values keep the tree's order.
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Transform.
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // Normalised: (0, 0) bottom left of the content, (1, 1) top right.
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScaleX(scale), setScaleY(scale); }
    void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    // The content rectangle in the parent's space (axis-aligned around any rotation).
    Rect getBoundingBox() const;

    // Looks. Opacity and colour belong to this node only; children keep their own.
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    // Lifecycle (see the table at the top).
    virtual void onEnter();
    virtual void onEnterTransitionFinished();
    virtual void onExitTransitionStarted();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Scheduled callbacks, keyed by name per node; scheduling a key again replaces its timer.
    using TimerCallback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = ~0u;
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float /*dt*/) {}

    // Drawing: visit() walks the tree; draw() emits this node's own commands.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/) {}

    // Pauses or resumes this node's actions, timers and event listeners.
    void pause();
    void resume();

    Node();
    // Children in drawing order (sorts them when an addition or z change left them unsorted).
    void sortChildrenIfNeeded();

protected:
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchorForPosition_ = false;

private:
    void detachChild(Node* child, bool cleanup);

    RefVector<Node> children_;
    Node* parent_ = nullptr;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    int localZOrder_ = 0;
    unsigned arrivalOrder_ = 0;
    float globalZOrder_ = 0;
    bool childrenDirty_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
};

// The creator pattern used throughout: allocate, init, autorelease; null when init fails.
template <typename T, typename... Args>
T* createNode(Args&&... args) {
    T* node = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!node) return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace eng
