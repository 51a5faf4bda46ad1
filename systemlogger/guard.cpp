#include "systemlogger/guard.h"

#include <cstring>

namespace systemlogger {

bool HasInsertionMarker(const WCHAR* t) noexcept {
    for (std::size_t i = 0; t[i] != 0; ++i) {
        if (t[i] != WIDE('%')) continue;
        ++i;  // the partner
        if (Mosskit400::is_digit(t[i])) return true;
        if (t[i] == 0) return false;
    }
    return false;
}

std::size_t CountInsertionMarkers(const WCHAR* t) noexcept {
    std::size_t markers = 0;
    for (std::size_t i = 0; t[i] != 0; ++i) {
        if (t[i] != WIDE('%')) continue;
        ++i;
        if (Mosskit400::is_digit(t[i])) ++markers;
        else if (t[i] == 0) break;
    }
    return markers;
}

void EscapeInsertionMarkers(Mosskit400::SWCharString& s) {
    const std::size_t markers = CountInsertionMarkers(s.c_str());
    if (markers == 0) return;
    const std::size_t n = s.getNChars();
    s.reserve(n + markers);
    // Move the text (and its NUL) to the end of the room it will fill, then walk it from there,
    // writing each unit back at its final place with a blank before every marker's digit. The
    // read position never falls behind the write position, so nothing is overwritten unread.
    WCHAR* u = s.beginWrite();
    std::memmove(u + markers, u, (n + 1) * sizeof(WCHAR));
    const WCHAR* r = u + markers;
    WCHAR* w = u;
    while (*r != 0) {
        WCHAR c = *r++;
        *w++ = c;
        if (c != WIDE('%')) continue;
        WCHAR partner = *r;
        if (partner == 0) break;
        if (Mosskit400::is_digit(partner)) *w++ = WIDE(' ');
        *w++ = partner;
        ++r;
    }
    s.setLength(n + markers);
}

}  // namespace systemlogger
