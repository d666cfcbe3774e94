#pragma once

// Counts C++ heap allocations (operator new in every form) of the whole program, only inside
// bench::allocationsDuring() and bench::heapDuring(), so that timed loops pay nothing for the
// count. heapDuring() also follows the bytes in use (as malloc sizes the blocks) and keeps their
// highest point above the use when the work began; a block taken before and freed inside lowers
// the figure, so measure work that frees nothing it did not take. Replacing the global
// operators is allowed once per program, so exactly one translation unit defines
// BENCH_COUNT_ALLOCATIONS before including this header; the others may include it for the two
// functions only. C libraries' malloc (uriparser, curl) is not counted.
//
// With BENCH_ALLOC_TRACE=1 in the environment, bench::traceAllocations(true/false) around one
// iteration prints a backtrace of each allocation in it (build with -g to read them).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace bench {

namespace detail {
inline std::atomic<std::uint64_t> gAllocations{0};
inline std::atomic<bool> gCounting{false};
inline std::atomic<bool> gTracing{false};
inline std::atomic<std::int64_t> gLiveBytes{0};
inline std::atomic<std::int64_t> gPeakBytes{0};
} // namespace detail

/// The heap allocations every thread makes while `work` runs.
template <class Work>
std::uint64_t allocationsDuring(Work&& work) {
    const auto before = detail::gAllocations.load(std::memory_order_relaxed);
    detail::gCounting.store(true, std::memory_order_relaxed);
    work();
    detail::gCounting.store(false, std::memory_order_relaxed);
    return detail::gAllocations.load(std::memory_order_relaxed) - before;
}

struct HeapUse {
    std::uint64_t allocations = 0;
    /// The most bytes in use at any point of the work, above the bytes in use when it began.
    std::uint64_t peakBytes = 0;
};

/// The heap allocations every thread makes while `work` runs, and the highest heap use.
template <class Work>
HeapUse heapDuring(Work&& work) {
    detail::gLiveBytes.store(0, std::memory_order_relaxed);
    detail::gPeakBytes.store(0, std::memory_order_relaxed);
    const auto allocations = allocationsDuring(std::forward<Work>(work));
    return {allocations,
            static_cast<std::uint64_t>(std::max<std::int64_t>(0, detail::gPeakBytes.load()))};
}

void traceAllocations(bool on);

} // namespace bench

#ifdef BENCH_COUNT_ALLOCATIONS

#include <cstdlib>
#include <execinfo.h>
#include <malloc.h>
#include <new>
#include <unistd.h>

namespace bench {

namespace detail {
inline bool traceRequested() {
    static const bool requested = [] {
        const char* value = std::getenv("BENCH_ALLOC_TRACE");
        return value && value[0] == '1';
    }();
    return requested;
}

inline void noteAllocation(void* block) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        const auto size = static_cast<std::int64_t>(::malloc_usable_size(block));
        const auto live = gLiveBytes.fetch_add(size, std::memory_order_relaxed) + size;
        auto peak = gPeakBytes.load(std::memory_order_relaxed);
        while (live > peak &&
               !gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
        }
    }
    if (gTracing.load(std::memory_order_relaxed)) {
        // backtrace() may allocate on first use; no recursion while it does.
        static thread_local bool inside = false;
        if (inside)
            return;
        inside = true;
        void* frames[32];
        int depth = ::backtrace(frames, 32);
        static constexpr char kSeparator[] = "--- allocation\n";
        (void)!::write(STDERR_FILENO, kSeparator, sizeof kSeparator - 1);
        ::backtrace_symbols_fd(frames, depth, STDERR_FILENO);
        inside = false;
    }
}

inline void* allocate(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) {
        noteAllocation(p);
        return p;
    }
    throw std::bad_alloc();
}

inline void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    auto align = static_cast<std::size_t>(alignment);
    std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) {
        noteAllocation(p);
        return p;
    }
    throw std::bad_alloc();
}

inline void release(void* p) noexcept {
    if (p && gCounting.load(std::memory_order_relaxed))
        gLiveBytes.fetch_sub(static_cast<std::int64_t>(::malloc_usable_size(p)),
                             std::memory_order_relaxed);
    std::free(p);
}
} // namespace detail

void traceAllocations(bool on) {
    if (detail::traceRequested())
        detail::gTracing.store(on, std::memory_order_relaxed);
}

} // namespace bench

void* operator new(std::size_t size) {
    return bench::detail::allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::detail::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::detail::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::detail::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return bench::detail::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return bench::detail::allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return bench::detail::allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return bench::detail::allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    bench::detail::release(p);
}
void operator delete[](void* p) noexcept {
    bench::detail::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    bench::detail::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    bench::detail::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    bench::detail::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    bench::detail::release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    bench::detail::release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    bench::detail::release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    bench::detail::release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    bench::detail::release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::detail::release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::detail::release(p);
}

#endif
