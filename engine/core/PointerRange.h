#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace engine {

// A read-only view of a list of owned objects that hands out plain pointers,
// for range-for over an object's children or a scene's roots. It holds a
// reference to the list, so the list must not grow or shrink while it is
// walked. (A ranges transform view would do the same, but clang's tooling of
// this toolchain cannot parse libstdc++'s views.)
template <class T>
class PointerRange {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        Iterator() = default;
        explicit Iterator(typename std::vector<std::unique_ptr<T>>::const_iterator at) : at_{at} {}
        T* operator*() const { return at_->get(); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before{*this};
            ++at_;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        typename std::vector<std::unique_ptr<T>>::const_iterator at_{};
    };

    explicit PointerRange(const std::vector<std::unique_ptr<T>>& items) : items_{&items} {}
    Iterator begin() const { return Iterator{items_->begin()}; }
    Iterator end() const { return Iterator{items_->end()}; }
    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }

private:
    const std::vector<std::unique_ptr<T>>* items_;
};

}  // namespace engine
