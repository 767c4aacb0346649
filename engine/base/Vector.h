// A vector of Ref-derived pointers that holds a reference to each element:
// appending retains, erasing (or clearing, or destroying the vector) releases.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "base/Ref.h"

namespace eng {

// Wraps a std::vector of pointers and pairs each stored slot with one reference, so an object
// added twice is retained twice. Adding operations retain before they store, and removing ones
// take the pointer out before they release it. Copies retain every element again, while moves and
// swaps hand the references over without touching the counts. Pointers added must not be null,
// because retain is called through them unchecked.
template <class T>
class Vector {
    static_assert(std::is_convertible<T, Ref*>::value, "Vector holds Ref pointers");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references move with the pointers; other has to end up empty or its destructor would
    // release them a second time.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released, so an object
            // held by both vectors cannot drop to zero in between. After the swap, the old
            // elements are released when copy goes out of scope.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }
    void swap(Vector& other) noexcept { _data.swap(other._data); }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    T at(std::size_t i) const { return _data.at(i); }
    T operator[](std::size_t i) const { return _data[i]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    void pushBack(T object) {
        object->retain();
        _data.push_back(object);
    }
    void insert(std::size_t index, T object) {
        object->retain();
        _data.insert(_data.begin() + static_cast<long>(index), object);
    }
    void popBack() {
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Erases the first occurrence; returns whether one was found.
    bool eraseObject(T object) {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it == _data.end()) return false;
        _data.erase(it);
        object->release();
        return true;
    }
    iterator erase(iterator it) {
        T object = *it;
        auto next = _data.erase(it);
        object->release();
        return next;
    }
    void erase(std::size_t index) { erase(_data.begin() + static_cast<long>(index)); }
    void replace(std::size_t index, T object) {
        // Retaining first makes it harmless to replace an element with itself: a count of 1 goes
        // to 2 and back to 1 instead of reaching zero.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void clear() {
        std::vector<T> old;
        // Emptied before any release, so a destructor that looks at this vector finds no dying
        // elements. The buffer goes with the old contents, so space set aside by reserve is lost.
        old.swap(_data);
        for (T o : old) o->release();
    }
    void reserve(std::size_t n) { _data.reserve(n); }

    // Reordering through these iterators leaves the counts right, but assigning a different
    // pointer would bypass retain and release; replace does both.
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const std::vector<T>& data() const { return _data; }

private:
    void retainAll() {
        for (T o : _data) o->retain();
    }
    std::vector<T> _data;
};

}  // namespace eng
