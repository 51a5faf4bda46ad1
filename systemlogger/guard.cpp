#include "systemlogger/guard.h"

#include <cstring>

namespace systemlogger {

std::size_t MeasureInsertionMarkers(const WCHAR* text, std::size_t& length) noexcept {
    const WCHAR* p = text;
    std::size_t markers = 0;
    for (;;) {
        p = FindPercentOrNul(p);
        if (*p == 0) break;
        const WCHAR partner = *++p;
        if (partner == 0) break;
        if (Mosskit400::is_digit(partner)) ++markers;
        ++p;
    }
    length = static_cast<std::size_t>(p - text);
    return markers;
}

WCHAR* WriteEscaped(const WCHAR* r, WCHAR* w) noexcept {
    for (;;) {
        const WCHAR* stop = FindPercentOrNul(r);
        const std::size_t plain = static_cast<std::size_t>(stop - r);
        std::memcpy(w, r, plain * sizeof(WCHAR));
        w += plain;
        r = stop;
        if (*r == 0) break;
        *w++ = *r++;  // the '%'
        const WCHAR partner = *r;
        if (partner == 0) break;
        if (Mosskit400::is_digit(partner)) *w++ = WIDE(' ');
        *w++ = partner;
        ++r;
    }
    *w = 0;
    return w;
}

std::size_t CountInsertionMarkers(const WCHAR* text) noexcept {
    std::size_t length;
    return MeasureInsertionMarkers(text, length);
}

void EscapeInsertionMarkers(Mosskit400::SWCharString& s) {
    if (HasInsertionMarker(s.c_str())) s = EscapedCopy(s.c_str());
}

Mosskit400::SWCharString EscapedCopy(const WCHAR* text) {
    std::size_t n;
    const std::size_t markers = MeasureInsertionMarkers(text, n);
    if (n == 0) return Mosskit400::SWCharString();
    Mosskit400::SWCharString copy(nullptr, 0, n + markers);
    WriteEscaped(text, copy.beginWrite());
    copy.setLength(n + markers);
    return copy;
}

}  // namespace systemlogger
