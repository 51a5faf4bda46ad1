// StringConvToInteger against a reference that accumulates in 64 bits, for every base, bound, end
// unit and mode; and the round trip through SWCharStringConv::ToString.
#include "fuzz_input.h"
#include "utility/string.h"

#include <cstdlib>
#include <cstring>

using Mosskit400::SWCharString;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool reference(const std::u16string& t, int& target, char16_t end, int maxValue, int base, bool wholeText) {
    if (base < 2 || base > 10 || maxValue < 0) return false;
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < t.size() && t[i] != end; ++i) {
        const char16_t c = t[i];
        if (c < u'0' || c >= u'0' + base) {
            if (wholeText) return false;
            break;
        }
        value = value * base + (c - u'0');
        if (value > maxValue) return false;
        ++digits;
    }
    if (digits == 0) return false;
    target = static_cast<int>(value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    const int base = data[0] % 13;  // 0 to 12: a few outside 2 to 10 as well
    int maxValue;
    std::memcpy(&maxValue, data + 1, sizeof maxValue);
    if (data[5] & 1) maxValue = 2147483647;  // the bound the library uses
    const bool wholeText = (data[5] & 2) != 0;
    const char16_t end = (data[5] & 4) ? u'\0' : static_cast<char16_t>(u'0' + data[6] % 12);
    // Units that may include NULs: the conversion reads to the end of the string or to `end`.
    std::u16string t;
    for (std::size_t i = 7; i < size; ++i) {
        const std::uint8_t b = data[i];
        t += b < 0xE0 ? static_cast<char16_t>(u'0' + b % 11) : static_cast<char16_t>(b - 0xE0);
    }
    const SWCharString s(t.data(), t.size(), 0);
    const int maxValueOverBase = base != 0 ? maxValue / base : 0;

    int got = -12345, want = -12345;
    const bool ok = Mosskit400::StringConvToInteger(s, got, end, maxValue, maxValueOverBase, base, wholeText);
    check(ok == reference(t, want, end, maxValue, base, wholeText));
    check(got == want);  // the value on success; untouched on failure

    // Every value in range reads back from its own text, in every base the conversion takes.
    if (base >= 2 && base <= 10 && maxValue >= 0) {
        const SWCharString written = Mosskit400::SWCharStringConv::ToString(maxValue, base);
        int back = -1;
        check(Mosskit400::StringConvToInteger(written, back, 0, maxValue, maxValueOverBase, base, true));
        check(back == maxValue);
    }
    return 0;
}
