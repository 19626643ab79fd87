#pragma once

// A list that keeps the two hidden numbers of the class library's generic list besides its items: the length
// of its backing array (capacity) and its modification count (version). Both are stored in a serialised list,
// so a list that is read, changed and written again keeps them as the class library would: Add grows an empty
// list to 4 and then doubles, and every Add, Clear, Insert or RemoveAt counts as one modification.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace runtime {

template <class T>
class ClassLibraryList {
public:
    ClassLibraryList() = default;

    // The list as a stream held it. A capacity below the item count is raised to it.
    static ClassLibraryList Restore(std::vector<T> items, std::int32_t capacity, std::int32_t version) {
        ClassLibraryList list;
        list.items_ = std::move(items);
        const auto size = static_cast<std::int32_t>(list.items_.size());
        list.capacity_ = capacity < size ? size : capacity;
        list.version_ = version;
        return list;
    }

    // A new list made from a collection: capacity = count, version 0.
    static ClassLibraryList FromItems(std::vector<T> items) {
        const auto size = static_cast<std::int32_t>(items.size());
        return Restore(std::move(items), size, 0);
    }

    void Add(T item) {
        const auto size = static_cast<std::int32_t>(items_.size());
        if (size == capacity_) {
            capacity_ = capacity_ == 0 ? 4 : (capacity_ > INT32_MAX / 2 ? INT32_MAX : capacity_ * 2);
        }
        items_.push_back(std::move(item));
        ++version_;
    }

    void Insert(std::size_t index, T item) {
        const auto size = static_cast<std::int32_t>(items_.size());
        if (size == capacity_) {
            capacity_ = capacity_ == 0 ? 4 : (capacity_ > INT32_MAX / 2 ? INT32_MAX : capacity_ * 2);
        }
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
        ++version_;
    }

    void RemoveAt(std::size_t index) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        ++version_;
    }

    void Clear() {
        items_.clear();
        ++version_;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& Items() const { return items_; }

    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Version() const { return version_; }

private:
    std::vector<T> items_;
    std::int32_t capacity_{0};
    std::int32_t version_{0};
};

}  // namespace runtime
