// SplitPathEx: the three parts concatenate back to the path, and each has the shape its contract
// gives: the directory empty or ending with the separator, the base and the extension free of
// separators, the extension empty or one '.' and no further one.
#include "fuzz_input.h"
#include "utility/path.h"

#include <cstdlib>

using Mosskit400::SWCharString;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::u16string text(const SWCharString& s) { return std::u16string(s.c_str(), s.getNChars()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const char16_t separators[] = {u'\\', u'/', u'.', u':'};
    const char16_t separator = separators[data[0] % 4];
    const std::u16string path = fuzzing::units(data + 1, size - 1, u"\\\\/..ab:");

    SWCharString directory(u"old"), base(u"old"), extension(u"old");
    Mosskit400::SplitPathEx(SWCharString(path.c_str()), directory, base, extension, separator);
    const std::u16string d = text(directory), b = text(base), e = text(extension);

    check(d + b + e == path);
    check(d.empty() || d.back() == separator);
    check(b.find(separator) == std::u16string::npos);
    check(e.find(separator) == std::u16string::npos);
    check(e.empty() || (e[0] == u'.' && e.find(u'.', 1) == std::u16string::npos));
    // The extension starts at the last '.' of the name: the base keeps every earlier one.
    if (e.empty()) check(b.find(u'.') == std::u16string::npos);
    return 0;
}
