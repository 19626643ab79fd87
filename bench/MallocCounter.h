// Counts the program's calls of malloc, calloc and realloc, beside the operator new count of AllocationCounter.h:
// Qt's containers and strings take their memory from malloc, not operator new. The counts are the whole program's,
// every thread's. The replacements are definitions: include this header in the one source file of a bench
// program only. Under a sanitizer, which brings its own allocator, nothing is counted.
#pragma once

#include <atomic>
#include <cstddef>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
std::atomic<long long> mallocCalls{0};
}  // namespace
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size) noexcept {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
inline long long MallocCount() { return mallocCalls.load(); }
#else
inline long long MallocCount() { return 0; }
#endif
