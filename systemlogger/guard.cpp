#include "systemlogger/guard.h"

#include "systemlogger/copy.h"

namespace systemlogger {

const WCHAR* FindMarkerOrNulScalar(const WCHAR* p) noexcept {
    for (;; ++p) {
        // Most units are neither NUL nor '%', and both lie at or below '%' (37): one test
        // settles those.
        if (*p > WIDE('%')) continue;
        if (*p == 0) return p;
        if (*p != WIDE('%')) continue;
        ++p;  // the partner, never the start of a pair of its own
        if (Mosskit400::is_digit(*p) || *p == 0) return p;
    }
}

std::size_t MeasureInsertionMarkers(const WCHAR* text, std::size_t& length) noexcept {
    std::size_t markers = 0;
    const WCHAR* p = FindMarkerOrNul(text);
    for (; *p != 0; p = FindMarkerOrNul(p + 1)) ++markers;  // on from the unit after the digit
    length = static_cast<std::size_t>(p - text);
    return markers;
}

WCHAR* WriteEscaped(const WCHAR* r, const WCHAR* stop, WCHAR* w, const WCHAR* end) noexcept {
    for (;; stop = FindMarkerOrNul(r)) {
        const std::size_t plain = static_cast<std::size_t>(stop - r);
        // The plain units, then the blank and the digit, or the NUL.
        if (static_cast<std::size_t>(end - w) < plain + (*stop == 0 ? 1 : 2)) return nullptr;
        CopyBytes(w, r, plain * sizeof(WCHAR));
        w += plain;
        if (*stop == 0) break;
        *w++ = WIDE(' ');
        *w++ = *stop;  // the marker's digit
        r = stop + 1;
    }
    *w = 0;
    return w;
}

}  // namespace systemlogger
