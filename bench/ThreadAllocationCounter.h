// Counts the heap allocations of a benchmark program per thread, by replacing the C allocation functions that
// operator new, Qt's containers and the standard library all end in. Each thread counts its own calls in a
// thread-local counter, and every call also goes to one process-wide count, so the allocations of the threads a
// program does not run itself (a plugin's) are the difference. The replacements are definitions: include this
// header in the one source file of a bench program only, and not with AllocationCounter.h. Not under a
// sanitizer, which brings its own allocator; the counts then stay 0.
#pragma once

#include <atomic>
#include <cstddef>

namespace bench {

inline std::atomic<long long> processAllocations{0};
inline thread_local long long threadAllocations{0};

// While set, every counted allocation also writes its call stack to standard error (symbols as the dynamic
// linker knows them; build with -rdynamic or read the addresses with addr2line). It finds the call sites of
// allocations a count reports; the writing itself allocates nothing.
inline std::atomic<bool> traceAllocations{false};
inline thread_local bool tracingAllocation{false};

// Allocations made so far by the calling thread, and by all threads.
inline long long ThreadAllocationCount() { return threadAllocations; }
inline long long ProcessAllocationCount() { return processAllocations.load(std::memory_order_relaxed); }

}  // namespace bench

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <execinfo.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

// The counter is in the program itself, so reaching it takes no allocation (no lazily made TLS block).
inline void CountOneAllocation() {
    ++bench::threadAllocations;
    bench::processAllocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::traceAllocations.load(std::memory_order_relaxed) && !bench::tracingAllocation) {
        bench::tracingAllocation = true;
        void* frames[24];
        const int depth{backtrace(frames, 24)};
        static const char kHeader[]{"-- allocation\n"};
        (void)!write(2, kHeader, sizeof kHeader - 1);
        backtrace_symbols_fd(frames, depth, 2);
        bench::tracingAllocation = false;
    }
}

void* malloc(std::size_t size) noexcept {
    CountOneAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    CountOneAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    CountOneAllocation();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    CountOneAllocation();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    CountOneAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    CountOneAllocation();
    void* p{__libc_memalign(alignment, size)};
    if (p == nullptr) {
        return 12;  // ENOMEM
    }
    *out = p;
    return 0;
}
}
#endif
