// Reference counting with a per-frame autorelease pool.
#pragma once

#include <cstddef>
#include <vector>

namespace eng {

// Base of every engine object that is shared by pointer. A new object has a
// count of 1 owned by its creator; `autorelease` hands that reference to the
// pool, which releases it when the pool is drained (once per frame).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
};

// Holds autoreleased objects until `clear`. The director drains the shared
// pool at the end of every frame; tests may drain it by hand.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every object added so far. Objects autoreleased while the pool
    // is being drained are kept for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// Retains `p` (may be null) and releases what `slot` held.
template <typename T>
void safeAssign(T*& slot, T* p) {
    if (slot == p) return;
    if (p) p->retain();
    if (slot) slot->release();
    slot = p;
}

// The last step of a `create`: hands a new object to the pool when its init
// succeeded (`initialized`) and returns it; otherwise deletes it and returns null.
template <typename T>
T* autoreleaseIfInitialized(T* object, bool initialized) {
    if (!initialized) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Erases and releases the entries of a map of retained objects (key to
// object pointer) that nothing but the map holds, the autorelease pool
// counting as a holder. Caches drop their unused objects with it.
template <typename Map>
void releaseUnusedEntries(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second->getReferenceCount() == 1 && !AutoreleasePool::getInstance()->contains(it->second)) {
            it->second->release();
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

template <typename T>
void safeRelease(T*& slot) {
    if (slot) {
        slot->release();
        slot = nullptr;
    }
}

}  // namespace eng
