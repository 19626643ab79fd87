// Counts the heap allocations of a benchmark program by replacing the global allocation functions, so a case can
// show that its warm loop allocates nothing. The replacements are definitions: include this header in the one
// source file of a bench program only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long long> allocations{0};

// Allocations made by the program so far; the difference of two readings is what the code between them made.
inline long long AllocationCount() { return allocations.load(); }

}  // namespace bench

// g++ 12 takes the malloc/free pair for a mismatch once both are inlined into the same static initialiser; they do
// match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc{};
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
