#include "systemlogger/guard.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace systemlogger {

namespace {

// True when the run of '%' that ends right before `digit`, counted back to `begin` at most, is
// odd: then its last '%' starts a pair with the digit.
bool OddRunBefore(const WCHAR* digit, const WCHAR* begin) noexcept {
    const WCHAR* q = digit;
    while (q != begin && q[-1] == WIDE('%')) --q;
    return ((digit - q) & 1) != 0;
}

}  // namespace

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

#if defined(__SSE2__)

namespace {

// Sixteen units as sixteen bytes that keep what the walk asks of them: each unit, read as a
// signed 16-bit number, saturates to a signed byte, so NUL, '%' and the digits keep their values
// and every other unit becomes a byte that is none of them (127, or 0x80 to 0xFF).
inline __m128i Narrow(__m128i low, __m128i high) noexcept { return _mm_packs_epi16(low, high); }

// All ones in the bytes that are digits as is_digit has them, '0' to '9': those become -128 to
// -119 on adding 80, and no other byte does.
inline __m128i Digits(__m128i bytes) noexcept {
    return _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(80)), _mm_set1_epi8(-118));
}

// All ones in the bytes where the walk must stop and look: each NUL, and each digit right after
// a '%'. `percent` marks the '%' among `bytes`, `before` among the sixteen units before them.
inline __m128i Stops(__m128i bytes, __m128i percent, __m128i before) noexcept {
    const __m128i afterPercent = _mm_or_si128(_mm_slli_si128(percent, 1), _mm_srli_si128(before, 15));
    return _mm_or_si128(_mm_and_si128(Digits(bytes), afterPercent), _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
}

}  // namespace

// FindMarkerOrNulScalar's walk, 32 units at a time: every x86_64 processor, and every 32-bit
// x86 one that a host of this decade runs on, has SSE2.
//
// It reads whole aligned 64-byte groups of four 16-byte blocks: first the group that holds `p`,
// then the groups after it, up to the one that holds the unit found. A page is a multiple of 64
// bytes in size and alignment, so every group shares its page with a unit of the text (`p`, or a
// unit at or before the NUL), and the walk never touches a page the text does not reach. Those
// loads do take bytes before `p` and after the NUL, outside the object that holds the text:
// their stops before `p` are masked off and those after the NUL are never reached, since the
// stops are taken in order and the NUL is one. AddressSanitizer would report the loads as reads
// outside the object, and ThreadSanitizer as races with whoever writes the memory beside the
// text: this one function is exempt, and the rest of the guard stays checked.
//
// A text at an odd address has units that straddle the blocks: it is walked one unit at a time.
__attribute__((no_sanitize("address", "thread")))
const WCHAR* FindMarkerOrNulSse2(const WCHAR* p) noexcept {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
    if ((address & 1) != 0) return FindMarkerOrNulScalar(p);
    const __m128i* group = reinterpret_cast<const __m128i*>(address & ~std::uintptr_t{63});
    std::uint32_t from = ~std::uint32_t{0} << ((address & 63) / sizeof(WCHAR));  // the units from p on
    __m128i before = _mm_setzero_si128();  // a '%' before p is not the text's
    for (;; group += 4) {
        const __m128i bytes0 = Narrow(_mm_load_si128(group), _mm_load_si128(group + 1));
        const __m128i bytes1 = Narrow(_mm_load_si128(group + 2), _mm_load_si128(group + 3));
        const __m128i percent0 = _mm_cmpeq_epi8(bytes0, _mm_set1_epi8('%'));
        const __m128i percent1 = _mm_cmpeq_epi8(bytes1, _mm_set1_epi8('%'));
        std::uint32_t stops = static_cast<std::uint32_t>(_mm_movemask_epi8(Stops(bytes0, percent0, before))) |
                              static_cast<std::uint32_t>(_mm_movemask_epi8(Stops(bytes1, percent1, percent0))) << 16;
        // The stops in order: the NUL ends the text; a digit is a marker's when the run of '%'
        // before it is odd (a '%' before p, which is not the text's, counts for nothing).
        for (stops &= from; stops != 0; stops &= stops - 1) {
            const WCHAR* q = reinterpret_cast<const WCHAR*>(group) + __builtin_ctz(stops);
            if (*q == 0 || OddRunBefore(q, p)) return q;
        }
        before = percent1;
        from = ~std::uint32_t{0};
    }
}

#endif

std::size_t MeasureInsertionMarkers(const WCHAR* text, std::size_t& length) noexcept {
    std::size_t markers = 0;
    const WCHAR* p = FindMarkerOrNul(text);
    for (; *p != 0; p = FindMarkerOrNul(p + 1)) ++markers;  // on from the unit after the digit
    length = static_cast<std::size_t>(p - text);
    return markers;
}

WCHAR* WriteEscaped(const WCHAR* r, WCHAR* w) noexcept {
    for (;;) {
        const WCHAR* stop = FindMarkerOrNul(r);
        const std::size_t plain = static_cast<std::size_t>(stop - r);
        std::memcpy(w, r, plain * sizeof(WCHAR));
        w += plain;
        if (*stop == 0) break;
        *w++ = WIDE(' ');
        *w++ = *stop;  // the marker's digit
        r = stop + 1;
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
