// The insertion-string guard against a reference walk written straight from its rule: a '%' takes
// the unit after it as its partner, a partner never starts a pair, and a pair whose partner is a
// digit is a marker, which escaping splits with one blank inserted through SString_t::insertChar.
//
// Besides the text in an ordinary string, each input is placed in a region with an unreadable
// page on either side: with its NUL at every unit of the region's last 16-byte block, so that
// every unit of the text, a marker's '%' and digit among them, takes every place within the
// aligned blocks the scan reads and the scan meets the page's end from each of them; and, in
// turn from one input to the next, with its NUL at the other units of the region's last 64
// bytes (the scan reads four blocks at a time there) and its first unit at every unit of the
// region's first block. A read past either end of the region faults.
#include "fuzz_input.h"
#include "systemlogger/guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using Mosskit400::SWCharString;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::size_t referenceMarkers(const std::u16string& t) {
    std::size_t markers = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != u'%') continue;
        if (++i == t.size()) break;  // a '%' at the end forms no pair
        if (Mosskit400::is_digit(t[i])) ++markers;
    }
    return markers;
}

// Escapes by walking the string itself and inserting one unit at a time.
void referenceEscape(SWCharString& s) {
    SWCharString::iterator p = s.beginWrite();
    while (*p != 0) {
        if (*p == u'%') {
            ++p;
            if (*p == 0) break;
            if (Mosskit400::is_digit(*p)) {
                s.insertChar(p, u' ');
                ++p;
            }
        }
        ++p;
    }
}

std::u16string text(const SWCharString& s) { return std::u16string(s.c_str(), s.getNChars()); }

// Readable units between two unreadable pages, room for the longest input and its NUL.
struct Region {
    char16_t* units = nullptr;
    std::size_t size = 0;

    Region() {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t pages = (8192 + 2 + page - 1) / page;  // -max_len=4096 gives 4096 units at most
        char* m = static_cast<char*>(mmap(nullptr, (pages + 2) * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        check(m != MAP_FAILED && mprotect(m + page, pages * page, PROT_READ | PROT_WRITE) == 0);
        units = reinterpret_cast<char16_t*>(m + page);
        size = pages * page / sizeof(char16_t);
    }
};

// The text at `p`, placed in the region, against what the reference says of it.
void checkPlaced(const char16_t* p, const std::u16string& t, std::size_t markers, const std::u16string& escaped) {
    check(systemlogger::HasInsertionMarker(p) == (markers != 0));
    std::size_t length = 0;
    check(systemlogger::MeasureInsertionMarkers(p, length) == markers);
    check(length == t.size());
    static std::u16string out;
    out.assign(escaped.size() + 1, u'?');
    const char16_t* const stop = systemlogger::FindMarkerOrNul(p);
    check(systemlogger::WriteEscaped(p, stop, out.data(), out.data() + escaped.size()) == nullptr);  // one unit short
    check(systemlogger::WriteEscaped(p, stop, out.data(), out.data() + escaped.size() + 1) == out.data() + escaped.size());
    check(std::memcmp(out.data(), escaped.data(), escaped.size() * sizeof(char16_t)) == 0 && out[escaped.size()] == 0);
    // The walk one unit at a time stops where the build's walk does, at each marker in turn.
    for (const char16_t* q = p;;) {
        const char16_t* found = systemlogger::FindMarkerOrNul(q);
        check(found == systemlogger::FindMarkerOrNulScalar(q));
        if (*found == 0) break;
        q = found + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string t = fuzzing::units(data, size, u"%%%%0159a ");
    const std::size_t markers = referenceMarkers(t);

    check(systemlogger::HasInsertionMarker(t.c_str()) == (markers != 0));
    check(systemlogger::CountInsertionMarkers(t.c_str()) == markers);

    // Escaping a copy made with room for the blanks; and a string that shares its
    // buffer with another, which must stay as it was.
    SWCharString roomy(t.c_str(), markers);
    SWCharString shared(t.c_str());
    const SWCharString holder = shared;
    systemlogger::EscapeInsertionMarkers(roomy);
    systemlogger::EscapeInsertionMarkers(shared);
    check(text(holder) == t);

    SWCharString reference(t.c_str());
    referenceEscape(reference);
    check(text(roomy) == text(reference));
    check(text(shared) == text(reference));
    check(text(systemlogger::EscapedCopy(t.c_str())) == text(reference));  // the copies Log makes
    check(roomy.getNChars() == t.size() + markers);
    check(!systemlogger::HasInsertionMarker(roomy.c_str()));
    check(systemlogger::CountInsertionMarkers(roomy.c_str()) == 0);
    if (markers == 0) check(text(roomy) == t);

    static Region region;
    if (t.size() + 32 > region.size) return 0;  // longer than -max_len allows
    const std::u16string escaped = text(reference);
    // The NUL at each unit of the region's last block; and, in turn from input to input, at
    // the other units of its last 64 bytes, and the first unit at those of its first block.
    static std::size_t turn = 0;
    ++turn;
    auto place = [&](char16_t* start) {
        std::memcpy(start, t.data(), t.size() * sizeof(char16_t));
        start[t.size()] = 0;
        checkPlaced(start, t, markers, escaped);
    };
    char16_t* const end = region.units + region.size - 1;  // the last unit
    for (std::size_t k = 0; k < 8; ++k) place(end - k - t.size());
    place(end - (8 + turn % 24) - t.size());
    place(region.units + turn % 8);
    return 0;
}
