/*
 * Copies, measures and compares NUL-terminated texts unit by unit, and reads a category count
 * through the shared integer conversion.
 */
#include "systemlogger/text.h"

#include <cstring>
#include <new>

namespace systemlogger {

WCHAR* CopyText(const WCHAR* text, std::size_t length) noexcept {
    WCHAR* copy = new (std::nothrow) WCHAR[length + 1];
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, length * sizeof(WCHAR));
    copy[length] = 0;
    return copy;
}

std::size_t TextLength(const WCHAR* text) noexcept {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

bool SameText(const WCHAR* a, const WCHAR* b) noexcept {
    std::size_t i = 0;
    while (a[i] != 0 && a[i] == b[i]) ++i;
    // When one text ends first, its NUL meets a unit: "ab" and "abc" stop at i = 2, where 0
    // differs from 'c'.
    return a[i] == b[i];
}

bool ConvertCategoryCount(const Mosskit400::SWCharString& text, int32_t& count) noexcept {
    int value = count;
    // 214748364 is 2147483647 / 10 without its remainder.
    if (!Mosskit400::StringConvToInteger(text, value, 0, 2147483647, 214748364, 10, true)) return false;
    count = value;
    return true;
}

}  // namespace systemlogger
