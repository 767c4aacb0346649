/*
 * Keeps a list of retained actions for each target node and steps them in update. A removal during
 * a pass only empties the action's slot and parks the action, so indexes and element pointers in
 * use stay valid; compact then releases and frees everything once the pass is over. An element
 * that loses its last live action leaves the index at once, so adding to the same node later makes
 * a new element at the end of the order.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
    for (Element* e : _elements) delete e;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    Element* e;
    auto it = _index.find(target);
    if (it == _index.end()) {
        e = new Element();
        e->target = target;
        _elements.push_back(e);
        _index[target] = e;
    } else {
        e = it->second;
    }
    action->retain();
    // An action object run again (after it finished or was stopped) starts
    // afresh from the target's state at its next first step.
    action->clearStarted();
    // Epoch 0 never matches a pass, because update raises the count before using it, so an action
    // added between frames steps in the next pass. One added during a pass carries that pass's
    // number and is skipped until the following one.
    action->setAddedEpoch(_updating ? _epoch : 0);
    e->actions.push_back(action);
    ++e->live;
}

void ActionManager::detach(Element* e, std::size_t i) {
    Action* a = e->actions[i];
    if (!a) return;
    // The slot is emptied rather than erased, so the other actions keep their positions for loops
    // that walk them by index.
    e->actions[i] = nullptr;
    --e->live;
    _dirty = true;
    if (_updating) {
        _graveyard.push_back(a);
    } else {
        a->release();
    }
    if (e->live == 0 && !e->dead) {
        // The element itself stays in _elements until compact, since update may still be working
        // on it.
        e->dead = true;
        _index.erase(e->target);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : _elements) {
        if (e->dead) continue;
        for (std::size_t i = 0; i < e->actions.size(); ++i) {
            // Only the first match goes: an action added twice keeps its second slot and that
            // slot's reference.
            if (e->actions[i] == action) {
                detach(e, i);
                if (!_updating) compact();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = _index.find(target);
    if (it == _index.end()) return;
    Element* e = it->second;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            detach(e, i);
            break;
        }
    }
    if (!_updating) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = _index.find(target);
    if (it == _index.end()) return;
    Element* e = it->second;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) detach(e, i);
    }
    if (!_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = _index.find(target);
    if (it == _index.end()) return;
    Element* e = it->second;
    for (std::size_t i = 0; i < e->actions.size() && !e->dead; ++i) detach(e, i);
    if (!_updating) compact();
}

void ActionManager::removeAllActions() {
    for (Element* e : _elements) {
        for (std::size_t i = 0; i < e->actions.size() && !e->dead; ++i) detach(e, i);
    }
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _index.find(target);
    if (it == _index.end()) return nullptr;
    for (Action* a : it->second->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _index.find(target);
    return it == _index.end() ? 0 : it->second->live;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (Element* e : _elements) n += e->dead ? 0 : e->live;
    return n;
}

void ActionManager::compact() {
    for (Action* a : _graveyard) a->release();
    _graveyard.clear();
    if (!_dirty) return;
    _dirty = false;
    // Slides the surviving elements down in order: if the middle one of three is dead, the third
    // moves to slot 1 and the vector shrinks to 2.
    std::size_t out = 0;
    for (Element* e : _elements) {
        if (e->dead) {
            delete e;
            continue;
        }
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        _elements[out++] = e;
    }
    _elements.resize(out);
}

void ActionManager::update(float dt) {
    ++_epoch;
    _updating = true;
    // Fixed before the loop, so elements appended during the pass wait for the next one. The
    // vector can't shrink meanwhile, as compact is held back while _updating is set.
    std::size_t n = _elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        Element* e = _elements[i];
        if (e->dead) continue;
        Node* target = e->target;
        if (!target->isRunning() || target->isPaused()) continue;
        target->retain();
        // Index loop: the vector may grow while stepping (new actions wait).
        for (std::size_t k = 0; k < e->actions.size() && !e->dead; ++k) {
            Action* a = e->actions[k];
            if (!a || a->getAddedEpoch() == _epoch) continue;
            a->retain();
            if (!a->isStarted()) {
                a->markStarted();
                a->startWithTarget(target);
            }
            // An action started just above also gets this frame's full dt.
            a->step(dt);
            // Still in place (not removed by its own step) and finished.
            if (!e->dead && k < e->actions.size() && e->actions[k] == a && a->isDone()) {
                a->stop();
                // The slot is checked again in case stop led to the action being removed.
                if (!e->dead && e->actions[k] == a) detach(e, k);
            }
            a->release();
            // The target may have left the running scene during the step.
            if (!target->isRunning() || target->isPaused()) break;
        }
        target->release();  // may destroy it; its destructor marks e dead
    }
    _updating = false;
    compact();
}

}  // namespace eng
