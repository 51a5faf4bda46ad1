// The library's own text helpers: the heap copies it keeps and hands out, the two comparisons it
// makes, and the reading of a category count.
#pragma once

#include "platform/platform.h"
#include "utility/string.h"

#include <cstddef>
#include <cstdint>

namespace systemlogger {

// A new[]'d copy of `text` (length units and a NUL), or null when the heap gives nothing. Copies
// that reach the host are released by FreeString with the matching delete[].
WCHAR* CopyText(const WCHAR* text, std::size_t length) noexcept;
std::size_t TextLength(const WCHAR* text) noexcept;
// Units compared one by one until they differ or both end: no folding, no prefixes.
bool SameText(const WCHAR* a, const WCHAR* b) noexcept;

// Converts a category count the way the parameter line and SetParam take it: a decimal number
// from 0 to 2147483647. Leaves `count` alone and returns false for anything else.
bool ConvertCategoryCount(const Mosskit400::SWCharString& text, int32_t& count) noexcept;

}  // namespace systemlogger
