// The insertion-string guard: keeps an insertion string from being read as a marker.
//
// The text is walked from its first unit in pairs: a '%' takes the unit right after it as its
// partner, and the partner never starts a pair of its own. A marker is a pair whose partner is a
// digit (is_digit). So "%%1" holds no marker and "%%%1" holds one; a '%' just before the NUL
// forms no pair.
#pragma once

#include "platform/platform.h"
#include "utility/string.h"

#include <cstddef>

namespace systemlogger {

// True when `text` holds at least one marker. Stops at the first one; allocates nothing.
// Inline: Log runs it on every string under the lock.
inline bool HasInsertionMarker(const WCHAR* t) noexcept {
    // Most units are neither NUL nor '%', and both lie at or below '%' (37): the inner loop
    // settles those with one test each, and tells the NUL and the '%' apart only then.
    for (;; ++t) {
        while (*t > WIDE('%')) ++t;
        if (*t == 0) return false;
        if (*t != WIDE('%')) continue;
        ++t;  // the partner, never the start of a pair of its own
        if (Mosskit400::is_digit(*t)) return true;
        if (*t == 0) return false;
    }
}

// A new string holding `text` with a blank between the '%' and the digit of every marker, and
// nothing else changed: "%1%2" becomes "% 1% 2", "%12" becomes "% 12". The result is longer by
// the number of markers and holds none. Made with one allocation of exactly the escaped length
// and written in one pass from `text`, which is only read. May throw std::bad_alloc.
Mosskit400::SWCharString EscapedCopy(const WCHAR* text);

}  // namespace systemlogger
