// The second phase of the game's `create` factories.
#pragma once

// Runs the initialisation of a node just allocated without throwing (null
// when the allocation failed). On success the node goes to the engine's
// reference counting and is returned; otherwise it is deleted and null is
// returned.
template <class T>
T* initAutoreleased(T* node) {
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}
