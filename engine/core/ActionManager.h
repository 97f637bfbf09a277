// ActionManager.h: runs every node's actions once per frame. A node with running actions is kept
// alive until they end or are stopped.
#pragma once

#include <map>

#include "engine/core/Action.h"
#include "engine/core/RefVector.h"

namespace eng {

class Node;

class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActions(const Node* target) const;
    std::size_t totalRunningActions() const;
    // Whether an action of a running (unpaused) target will move on with the next frame.
    bool hasUnpausedActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Entry {
        RefVector<Action> actions;
        bool paused = false;
    };
    void dropEntryIfEmpty(Node* target);
    std::map<Node*, Entry> entries_;
};

}  // namespace eng
