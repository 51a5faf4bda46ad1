#include "systemlogger/guard.h"

namespace systemlogger {

namespace {

// Writes the text at `r` to `w` with a blank before every marker's digit, the NUL included.
void WriteEscaped(const WCHAR* r, WCHAR* w) noexcept {
    for (;;) {
        WCHAR c = *r++;
        *w++ = c;
        if (c > WIDE('%')) continue;  // as in HasInsertionMarker: one test for most units
        if (c == 0) return;
        if (c != WIDE('%')) continue;
        WCHAR partner = *r;
        if (partner == 0) continue;  // the NUL is written next
        if (Mosskit400::is_digit(partner)) *w++ = WIDE(' ');
        *w++ = partner;
        ++r;
    }
}

// The walk of HasInsertionMarker to the end: the number of markers of `t`, and its length.
std::size_t Measure(const WCHAR* t, std::size_t& length) noexcept {
    const WCHAR* p = t;
    std::size_t markers = 0;
    for (;; ++p) {
        while (*p > WIDE('%')) ++p;
        if (*p == 0) break;
        if (*p != WIDE('%')) continue;
        ++p;
        if (Mosskit400::is_digit(*p)) ++markers;
        else if (*p == 0) break;
    }
    length = static_cast<std::size_t>(p - t);
    return markers;
}

}  // namespace

Mosskit400::SWCharString EscapedCopy(const WCHAR* text) {
    std::size_t n;
    const std::size_t markers = Measure(text, n);
    if (n == 0) return Mosskit400::SWCharString();
    Mosskit400::SWCharString copy(nullptr, 0, n + markers);
    WriteEscaped(text, copy.beginWrite());
    copy.setLength(n + markers);
    return copy;
}

}  // namespace systemlogger
