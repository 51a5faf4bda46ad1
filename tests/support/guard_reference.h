// The insertion-string guard's rule, walked the plain way, for tests, fuzz targets and benchmarks
// to hold the library's guard (systemlogger/guard.h) against. Not part of the library.
//
// The walk: a '%' takes the unit right after it as its partner, a partner never starts a pair of
// its own, and a pair whose partner is a digit is a marker.
#pragma once

#include "utility/string.h"

#include <cstddef>

namespace systemlogger {

// The number of markers in `text`.
std::size_t CountInsertionMarkers(const WCHAR* text) noexcept;

// Escapes `s` in place: walks it and inserts one blank between the '%' and the digit of every
// marker with insertChar, one unit at a time. The string takes a buffer of its own first, so other
// copies of its buffer keep the text. May throw std::bad_alloc.
void EscapeInsertionMarkers(Mosskit400::SWCharString& s);

}  // namespace systemlogger
