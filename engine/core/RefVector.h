// RefVector.h: the engine array, an ordered container that retains what it holds; and the engine
// string object.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

// Wraps a vector of raw pointers so that each stored entry owns one reference: adding retains,
// removing releases, and copying the array retains everything again. An object added twice is
// therefore held twice. Null items are refused, so a null from at(), front() or back() means there
// is no such element. RefString makes text countable, so it can be stored in such an array.
template <typename T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& other) : items_(other.items_) {
        for (T* item : items_) item->retain();
    }
    RefVector& operator=(const RefVector& other) {
        RefVector copy(other);
        // The copy retains the new items before the old ones are released with it, so
        // self-assignment is harmless.
        std::swap(items_, copy.items_);
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* item) {
        if (!item) return;
        item->retain();
        items_.push_back(item);
    }
    void insert(std::size_t index, T* item) {
        if (!item) return;
        item->retain();
        // An index past the end is clamped: inserting at 9 into three items appends.
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), item);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        // The entry goes before the release, because that release may delete the item and its
        // destructor could come back to this array.
        items_.erase(it);
        item->release();
        return true;
    }
    void erase(std::size_t index) {
        if (index >= items_.size()) return;
        T* item = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        item->release();
    }
    void clear() {
        std::vector<T*> old;
        // Swapped out first, so destructors run by the releases see an array that is already
        // empty.
        old.swap(items_);
        for (T* item : old) item->release();
    }
    bool contains(const T* item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }
    std::ptrdiff_t indexOf(const T* item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : it - items_.begin();
    }
    T* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    T* front() const { return items_.empty() ? nullptr : items_.front(); }
    T* back() const { return items_.empty() ? nullptr : items_.back(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }
    // A retained copy, for walking a list that callbacks may change meanwhile.
    RefVector snapshot() const { return *this; }
    template <typename Less>
    void stableSort(Less less) {
        // Only pointers change places, so no reference count is touched.
        std::stable_sort(items_.begin(), items_.end(), less);
    }

private:
    std::vector<T*> items_;
};

class RefString : public Ref {
public:
    static RefString* create(std::string text) {
        auto* object = new RefString(std::move(text));
        // The pool now owns the only reference, so a caller that needs the string after the next
        // drain must retain it.
        object->autorelease();
        return object;
    }
    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    void set(std::string text) { text_ = std::move(text); }

private:
    explicit RefString(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace eng
