// Steps every running action once per frame. Targets are visited in the
// order they got their first action, actions of one target in the order
// they were run. An action added during the step waits for the next one.
// While a target's actions step, the target and the action are retained, so
// a node removed by its own action (or call-back) lives until the step ends.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action. An action runs only while its target is running
    // and not paused; it starts at its first step.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void update(float dt);

private:
    struct Element {
        Node* target;
        std::vector<Action*> actions;  // null slots: removed during a step
        std::size_t live = 0;
        bool dead = false;
    };
    void detach(Element* e, std::size_t index);
    void compact();

    std::vector<Element*> _elements;  // order of first action
    std::unordered_map<const Node*, Element*> _index;
    std::vector<Action*> _graveyard;  // removed during a step, released after it
    bool _updating = false;
    bool _dirty = false;
    unsigned long long _epoch = 1;
};

}  // namespace eng
