#include "guard_reference.h"

namespace systemlogger {

std::size_t CountInsertionMarkers(const WCHAR* t) noexcept {
    std::size_t markers = 0;
    for (; *t != 0; ++t) {
        if (*t != WIDE('%')) continue;
        if (*++t == 0) break;  // a '%' at the end forms no pair
        if (Mosskit400::is_digit(*t)) ++markers;
    }
    return markers;
}

void EscapeInsertionMarkers(Mosskit400::SWCharString& s) {
    Mosskit400::SWCharString::iterator p = s.beginWrite();
    for (; *p != 0; ++p) {
        if (*p != WIDE('%')) continue;
        if (*++p == 0) break;
        if (Mosskit400::is_digit(*p)) {
            s.insertChar(p, WIDE(' '));  // p is on the blank now, the digit after it
            ++p;
        }
    }
}

}  // namespace systemlogger
