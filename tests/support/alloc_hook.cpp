/*
 * Routes the replaced operator new and delete forms to one pair, allocate and release, built on
 * malloc and free. allocate decides from the thread's armed flag whether a block counts and
 * records that in the block's header, where release finds it again. arm() and disarm() only switch
 * and read thread-local state, so other threads neither disturb the counts nor meet the planned
 * failure.
 */
#include "alloc_hook.h"

#include "standin/standin.h"

#include <cstdlib>
#include <new>

namespace allochook {
namespace {

thread_local bool armed = false;
thread_local std::size_t failAtIndex = 0;
thread_local bool reachedFailure = false;
thread_local Counts counts;

// Every block carries a header that says whether it was counted, so that freeing it later, armed
// or not, keeps `live` right. 16 bytes keeps the alignment operator new promises.
constexpr std::size_t kHeader = 16;
constexpr unsigned kCounted = 0xC0u, kPlain = 0x50u;

void* allocate(std::size_t size, bool nothrow) {
    bool count = armed && !standin::insidePlatform();
    if (count) {
        ++counts.allocations;
        // The count is raised first, so arm(3) fails the third request, which then shows in
        // allocations but not in live. The match is exact: later requests succeed again.
        if (failAtIndex != 0 && counts.allocations == failAtIndex) {
            reachedFailure = true;
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
    }
    unsigned char* p = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (p == nullptr) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    p[0] = static_cast<unsigned char>(count ? kCounted : kPlain);
    if (count) ++counts.live;
    return p + kHeader;
}

void release(void* block) noexcept {
    if (block == nullptr) return;
    unsigned char* p = static_cast<unsigned char*>(block) - kHeader;
    // The header decides, not the armed flag, so freeing an uncounted block while armed leaves
    // live alone.
    if (p[0] == kCounted) --counts.live;
    std::free(p);
}

}  // namespace

void arm(std::size_t failAt) {
    counts = Counts{};
    failAtIndex = failAt;
    reachedFailure = false;
    armed = true;
}

Counts disarm() {
    armed = false;
    return counts;
}

// disarm() leaves this flag as it is, so the answer holds until the next arm().
bool failed() { return reachedFailure; }

}  // namespace allochook

void* operator new(std::size_t size) { return allochook::allocate(size, false); }
void* operator new[](std::size_t size) { return allochook::allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program.
    try { return allochook::allocate(size, true); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return allochook::allocate(size, true); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { allochook::release(p); }
void operator delete[](void* p) noexcept { allochook::release(p); }
void operator delete(void* p, std::size_t) noexcept { allochook::release(p); }
void operator delete[](void* p, std::size_t) noexcept { allochook::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { allochook::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { allochook::release(p); }
