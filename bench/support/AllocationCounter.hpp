#pragma once

// Counts C++ heap allocations (operator new in every form) of the whole program, only inside
// bench::allocationsDuring(), so that timed loops pay nothing for the count. Replacing the
// global operators is allowed once per program, so exactly one translation unit defines
// BENCH_COUNT_ALLOCATIONS before including this header; the others may include it for
// bench::allocationsDuring() only. C libraries' malloc (uriparser, curl) is not counted.
//
// With BENCH_ALLOC_TRACE=1 in the environment, bench::traceAllocations(true/false) around one
// iteration prints a backtrace of each allocation in it (build with -g to read them).

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace bench {

namespace detail {
inline std::atomic<std::uint64_t> gAllocations{0};
inline std::atomic<bool> gCounting{false};
inline std::atomic<bool> gTracing{false};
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

void traceAllocations(bool on);

} // namespace bench

#ifdef BENCH_COUNT_ALLOCATIONS

#include <cstdlib>
#include <execinfo.h>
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

inline void noteAllocation() {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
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
    noteAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

inline void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    auto align = static_cast<std::size_t>(alignment);
    std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align))
        return p;
    throw std::bad_alloc();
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
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

#endif
