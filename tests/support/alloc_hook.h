// A replacement of the global operator new/delete for tests: counts the allocations a piece of
// code makes and can fail the k-th of them, the way an exhausted heap would (bad_alloc from the
// throwing forms, null from the nothrow forms). The stand-in's own allocations are not counted.
#pragma once

#include <cstddef>

namespace allochook {

struct Counts {
    std::size_t allocations = 0;  // counted allocations made while armed
    long live = 0;                // counted blocks not yet freed
};

// Starts counting on the calling thread; with failAt > 0 the failAt-th counted allocation fails.
void arm(std::size_t failAt = 0);
// Stops counting and returns what was counted since arm().
Counts disarm();
// True when the armed failure was reached.
bool failed();

// Runs `call` with allocation failure at 1, 2, 3, ... until it completes without reaching the
// failure; calls check(k) after each failing round, with the failing index. Returns the number of
// allocations the successful round made.
template <class Call, class Check>
std::size_t failEach(Call call, Check check, std::size_t limit = 1000) {
    for (std::size_t k = 1; k <= limit; ++k) {
        arm(k);
        call();
        bool reached = failed();
        Counts c = disarm();
        if (!reached) return c.allocations;
        check(k, c);
    }
    return limit;
}

}  // namespace allochook
