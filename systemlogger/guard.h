// The insertion-string guard: keeps an insertion string from being read as a marker.
//
// The text is walked from its first unit in pairs: a '%' takes the unit right after it as its
// partner, and the partner never starts a pair of its own. A marker is a pair whose partner is a
// digit (is_digit). So "%%1" holds no marker and "%%%1" holds one; a '%' just before the NUL
// forms no pair. A unit that is neither '%' nor NUL starts no pair, so the walk may skip any run
// of such units in one step: it goes from one '%' (or the NUL) to the next with FindPercentOrNul,
// and resolves each '%' there by itself, two units at a time, which keeps the parity of a run of
// '%' before a digit exact ("%%1" against "%%%1").
#pragma once

#include "platform/platform.h"
#include "utility/string.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace systemlogger {

// The first unit at or after `p` that is '%' or the NUL, one unit at a time. `p` points into a
// NUL-terminated text.
inline const WCHAR* FindPercentOrNulScalar(const WCHAR* p) noexcept {
    // Most units are neither, and both lie at or below '%' (37): one test settles those.
    for (;; ++p)
        if (*p <= WIDE('%') && (*p == 0 || *p == WIDE('%'))) return p;
}

#if defined(__SSE2__)
// All ones in the lanes of `units` that hold '%' or the NUL.
inline __m128i PercentOrNulLanes(__m128i units) noexcept {
    return _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(WIDE('%'))), _mm_cmpeq_epi16(units, _mm_setzero_si128()));
}

// Two bits for each lane found, in the order of the units.
inline unsigned LaneBits(__m128i lanes) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }

// FindPercentOrNulScalar's search, eight units at a time: every x86_64 processor, and every
// 32-bit x86 one that a host of this decade runs on, has SSE2.
//
// It reads whole aligned 16-byte blocks only: first the block that holds `p`, with the units
// before `p` masked off, then the blocks after it, up to the one that holds the unit found, and
// in groups of four within an aligned 64 bytes once it gets there. A page is a multiple of 64
// bytes in size and alignment, so every block read shares its page with a unit of the text (`p`,
// or a unit at or before the NUL), and the scan never touches a page the text does not reach.
// Those loads do take bytes before `p` and after the NUL, outside the object that holds the
// text; their lanes are never looked at. AddressSanitizer would report them as reads outside the
// object, and ThreadSanitizer as races with whoever writes the memory beside the text: this one
// function is exempt, and the rest of the guard stays checked.
//
// A text at an odd address has units that straddle the blocks: it is scanned one unit at a time.
__attribute__((no_sanitize("address", "thread")))
inline const WCHAR* FindPercentOrNulSse2(const WCHAR* p) noexcept {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
    if ((address & 1) != 0) return FindPercentOrNulScalar(p);
    const __m128i* block = reinterpret_cast<const __m128i*>(address & ~std::uintptr_t{15});
    unsigned bits = LaneBits(PercentOrNulLanes(_mm_load_si128(block))) & (~0u << (address & 15));
    // One block at a time up to an aligned 64 bytes; from there four at a time, and then the
    // first of the four that holds the unit.
    while (bits == 0 && (reinterpret_cast<std::uintptr_t>(++block) & 63) != 0)
        bits = LaneBits(PercentOrNulLanes(_mm_load_si128(block)));
    if (bits == 0) {
        for (;; block += 4) {
            const __m128i lanes01 = _mm_or_si128(PercentOrNulLanes(_mm_load_si128(block)),
                                                 PercentOrNulLanes(_mm_load_si128(block + 1)));
            const __m128i lanes23 = _mm_or_si128(PercentOrNulLanes(_mm_load_si128(block + 2)),
                                                 PercentOrNulLanes(_mm_load_si128(block + 3)));
            if (LaneBits(_mm_or_si128(lanes01, lanes23)) != 0) break;
        }
        while ((bits = LaneBits(PercentOrNulLanes(_mm_load_si128(block)))) == 0) ++block;
    }
    return reinterpret_cast<const WCHAR*>(reinterpret_cast<const char*>(block) + __builtin_ctz(bits));
}
#endif

inline const WCHAR* FindPercentOrNul(const WCHAR* p) noexcept {
#if defined(__SSE2__)
    return FindPercentOrNulSse2(p);
#else
    return FindPercentOrNulScalar(p);
#endif
}

// True when `text` holds at least one marker. Stops at the first one; allocates nothing.
// Inline: Log runs it on every string under the lock.
inline bool HasInsertionMarker(const WCHAR* t) noexcept {
    for (;;) {
        t = FindPercentOrNul(t);
        if (*t == 0) return false;
        const WCHAR partner = t[1];  // never the start of a pair of its own
        if (Mosskit400::is_digit(partner)) return true;
        if (partner == 0) return false;
        t += 2;
    }
}

// The number of markers in `text`, walked to its end; its length (units before the NUL) in
// `length`. An escaped copy of it takes length + markers units and a NUL.
std::size_t MeasureInsertionMarkers(const WCHAR* text, std::size_t& length) noexcept;

// Writes `text` to `out` escaped, with a blank between the '%' and the digit of every marker,
// and a NUL; `out` has room for the units MeasureInsertionMarkers gives and the NUL. Returns the
// address of the NUL written. `text` is only read.
WCHAR* WriteEscaped(const WCHAR* text, WCHAR* out) noexcept;

// The number of markers in `text`.
std::size_t CountInsertionMarkers(const WCHAR* text) noexcept;

// Puts a blank between the '%' and the digit of every marker of `s`, and changes nothing else:
// "%1%2" becomes "% 1% 2", "%12" becomes "% 12". The result is longer by the number of markers
// and holds none. A string without a marker is left alone; one with markers takes its escaped
// copy (EscapedCopy), so other copies of its buffer keep the text. May throw std::bad_alloc,
// leaving `s` as it was.
void EscapeInsertionMarkers(Mosskit400::SWCharString& s);

// A new string holding `text` escaped as EscapeInsertionMarkers would leave a copy of it, made
// with one allocation of exactly the escaped length and written in one pass from `text`, which
// is only read. May throw std::bad_alloc.
Mosskit400::SWCharString EscapedCopy(const WCHAR* text);

}  // namespace systemlogger
