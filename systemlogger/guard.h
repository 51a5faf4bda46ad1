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

namespace systemlogger {

// The first unit at or after `p` that is the digit of a marker, or else the NUL. `p` is the
// text's start, or a unit right after one that is not '%'. Reads nothing outside the page of a
// unit of the text, and allocates nothing. FindMarkerOrNul is the fastest the build has: with
// SSE2 (every x86_64 build, and a 32-bit x86 build given -msse2) FindMarkerOrNulSse2, otherwise
// FindMarkerOrNulScalar, the walk one unit at a time.
const WCHAR* FindMarkerOrNulScalar(const WCHAR* p) noexcept;
#if defined(__SSE2__)
const WCHAR* FindMarkerOrNulSse2(const WCHAR* p) noexcept;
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
