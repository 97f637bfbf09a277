// ActionManager.cpp
#include "engine/core/ActionManager.h"

#include <vector>

#include "engine/core/Node.h"

namespace eng {

// Keeps, for each node, the list of actions running on it, and steps them once per update. An
// entry in entries_ holds one retain on its node, taken when addAction creates the entry and given
// back where the entry is erased. Stopping or stepping an action may change the map, so iterators
// are looked up again afterwards. The destructor copies the keys first, because each removal
// erases from the map it would otherwise be walking.
ActionManager::~ActionManager() {
    std::vector<Node*> targets;
    for (auto& entry : entries_) targets.push_back(entry.first);
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = entries_.find(target);
    // The paused argument counts only when the entry is new. A node that already has actions keeps
    // its state, so adding with paused = true to a running node leaves it running.
    if (it == entries_.end()) {
        target->retain();
        it = entries_.emplace(target, Entry{}).first;
        it->second.paused = paused;
    }
    it->second.actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    RefVector<Action> actions = it->second.actions;
    // Erased before the stops, so code run by stop() finds no entry and cannot stop the same
    // actions again; the copy above carries them through the loop.
    entries_.erase(it);
    for (Action* action : actions) action->stop();
    // Released last, because stop() may still use the node and this can be its final reference.
    target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    if (it->second.actions.eraseObject(action)) action->stop();
    dropEntryIfEmpty(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = entries_.find(const_cast<Node*>(target));
    if (it == entries_.end()) return nullptr;
    for (Action* action : it->second.actions)
        if (action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    auto it = entries_.find(const_cast<Node*>(target));
    return it == entries_.end() ? 0 : it->second.actions.size();
}

std::size_t ActionManager::totalRunningActions() const {
    std::size_t n = 0;
    for (const auto& entry : entries_) n += entry.second.actions.size();
    return n;
}

bool ActionManager::hasUnpausedActions() const {
    for (const auto& entry : entries_)
        if (!entry.second.paused && !entry.second.actions.empty()) return true;
    return false;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = false;
}

void ActionManager::dropEntryIfEmpty(Node* target) {
    // Looked up afresh, since the caller has just run stop() or step(), either of which may have
    // erased the entry already; the node is then not released twice.
    auto it = entries_.find(target);
    if (it == entries_.end() || !it->second.actions.empty()) return;
    entries_.erase(it);
    target->release();
}

void ActionManager::update(float dt) {
    // Actions may start, stop or remove others (and their targets) while they run, so walk a
    // retained snapshot and check each action is still registered before stepping it.
    std::vector<RefPtr<Node>> targets;
    targets.reserve(entries_.size());
    for (auto& entry : entries_)
        if (!entry.second.paused) targets.emplace_back(entry.first);
    for (RefPtr<Node>& target : targets) {
        auto it = entries_.find(target.get());
        if (it == entries_.end() || it->second.paused) continue;
        // Actions added to this node during the pass are not in the copy, so they get their first
        // step in the next update.
        RefVector<Action> actions = it->second.actions;
        for (Action* action : actions) {
            auto current = entries_.find(target.get());
            // A missing or paused entry ends the whole node's turn, while an action that is merely
            // gone from the list is skipped alone: if the first of three removes the second, the
            // third still runs.
            if (current == entries_.end() || current->second.paused) break;
            if (!current->second.actions.contains(action)) continue;
            action->step(dt);
            current = entries_.find(target.get());
            if (current == entries_.end()) break;
            // eraseObject() fails if the step already removed the action, so stop() does not run a
            // second time here.
            if (action->isDone() && current->second.actions.eraseObject(action)) action->stop();
        }
        dropEntryIfEmpty(target.get());
    }
}

}  // namespace eng
