// The insertion-string guard: keeps an insertion string from being read as a marker.
//
// The text is walked from its first unit in pairs: a '%' takes the unit right after it as its
// partner, and the partner never starts a pair of its own. A marker is a pair whose partner is a
// digit (is_digit). So "%%1" holds no marker and "%%%1" holds one; a '%' just before the NUL
// forms no pair.
//
// A unit that is not '%' starts no pair, so the walk may begin afresh right after any such unit.
// And every run of '%' begins with a pair, so a digit that follows a run is a marker's exactly
// when the run is odd. The walk therefore only looks at the units where a '%' is followed by a
// digit, and settles each by the parity of the run of '%' before it ("%%1" against "%%%1").
#pragma once

#include "platform/platform.h"
#include "utility/string.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace systemlogger {

// The first unit at or after `p` that is the digit of a marker, or else the NUL. `p` is the
// text's start, or a unit right after one that is not '%'. Reads nothing outside the page of a
// unit of the text, and allocates nothing. FindMarkerOrNul is the fastest the build has: with
// SSE2 (every x86_64 build, and a 32-bit x86 build given -msse2) FindMarkerOrNulSse2, otherwise
// FindMarkerOrNulScalar, the walk one unit at a time.
const WCHAR* FindMarkerOrNulScalar(const WCHAR* p) noexcept;

#if defined(__SSE2__)

namespace guard_detail {

// True when the run of '%' that ends right before `digit`, counted back to `begin` at most, is
// odd: then its last '%' starts a pair with the digit.
inline bool OddRunBefore(const WCHAR* digit, const WCHAR* begin) noexcept {
    const WCHAR* q = digit;
    while (q != begin && q[-1] == WIDE('%')) --q;
    return ((digit - q) & 1) != 0;
}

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

}  // namespace guard_detail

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
inline const WCHAR* FindMarkerOrNulSse2(const WCHAR* p) noexcept {
    using namespace guard_detail;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
    if ((address & 1) != 0) return FindMarkerOrNulScalar(p);
    const __m128i* group = reinterpret_cast<const __m128i*>(address & ~std::uintptr_t{63});
    std::uint32_t from = ~std::uint32_t{0} << ((address & 63) / sizeof(WCHAR));  // the units from p on
    __m128i before = _mm_setzero_si128();  // a '%' before p is not the text's
    for (;; group += 4) {
        // The group's two halves one after the other, each narrowed to sixteen bytes.
        __m128i bytes = Narrow(_mm_load_si128(group), _mm_load_si128(group + 1));
        __m128i percent = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('%'));
        std::uint32_t stops = static_cast<std::uint32_t>(_mm_movemask_epi8(Stops(bytes, percent, before)));
        before = percent;
        bytes = Narrow(_mm_load_si128(group + 2), _mm_load_si128(group + 3));
        percent = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('%'));
        stops |= static_cast<std::uint32_t>(_mm_movemask_epi8(Stops(bytes, percent, before))) << 16;
        before = percent;
        // The stops in order: the NUL ends the text; a digit is a marker's when the run of '%'
        // before it is odd (a '%' before p, which is not the text's, counts for nothing).
        for (stops &= from; stops != 0; stops &= stops - 1) {
            const WCHAR* q = reinterpret_cast<const WCHAR*>(group) + __builtin_ctz(stops);
            if (*q == 0 || OddRunBefore(q, p)) return q;
        }
        from = ~std::uint32_t{0};
    }
}

#endif

inline const WCHAR* FindMarkerOrNul(const WCHAR* p) noexcept {
#if defined(__SSE2__)
    return FindMarkerOrNulSse2(p);
#else
    return FindMarkerOrNulScalar(p);
#endif
}

// True when `text` holds at least one marker. Stops at the first one; allocates nothing.
inline bool HasInsertionMarker(const WCHAR* text) noexcept { return *FindMarkerOrNul(text) != 0; }

// The number of markers in `text`, walked to its end; its length (units before the NUL) in
// `length`. An escaped copy of it takes length + markers units and a NUL.
std::size_t MeasureInsertionMarkers(const WCHAR* text, std::size_t& length) noexcept;

// Writes `text` to `out` escaped, with a blank between the '%' and the digit of every marker,
// and a NUL, and returns the address of the NUL written; or returns null, having written some of
// it, when the copy does not fit before `end` (it takes the units MeasureInsertionMarkers gives
// and the NUL). `stop` is FindMarkerOrNul(text), which the caller has at hand. `text` is only
// read.
WCHAR* WriteEscaped(const WCHAR* text, const WCHAR* stop, WCHAR* out, const WCHAR* end) noexcept;

}  // namespace systemlogger
