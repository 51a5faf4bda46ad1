// The insertion-string guard against the reference walk written straight from its rule
// (tests/support/guard_reference.h): a '%' takes the unit after it as its partner, a partner never
// starts a pair, and a pair whose partner is a digit is a marker, which escaping splits with one
// blank inserted through SString_t::insertChar.
//
// Besides the text in an ordinary string, each input is placed in a region with an unreadable
// page on either side: with its NUL at every unit of the region's last 16-byte block, so that
// every unit of the text, a marker's '%' and digit among them, takes every place within the
// aligned blocks the scan reads and the scan meets the page's end from each of them; and, in
// turn from one input to the next, with its NUL at the other units of the region's last 64
// bytes (the scan reads four blocks at a time there) and its first unit at every unit of the
// region's first block. A read past either end of the region faults.
#include "fuzz_input.h"
#include "guard_reference.h"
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
    const std::size_t markers = systemlogger::CountInsertionMarkers(t.c_str());
    check(systemlogger::HasInsertionMarker(t.c_str()) == (markers != 0));

    // The reference escaping, on a copy made with room for the blanks and on one that shares its
    // buffer with another string, which must keep its text.
    SWCharString roomy(t.c_str(), markers);
    SWCharString shared(t.c_str());
    const SWCharString holder = shared;
    systemlogger::EscapeInsertionMarkers(roomy);
    systemlogger::EscapeInsertionMarkers(shared);
    check(text(holder) == t);
    check(text(shared) == text(roomy));

    // The copies Log makes: measured, then written into room of exactly that size.
    const std::u16string escaped = text(roomy);
    std::size_t length = 0;
    check(systemlogger::MeasureInsertionMarkers(t.c_str(), length) == markers && length == t.size());
    std::u16string copy(t.size() + markers + 1, u'?');
    check(systemlogger::WriteEscaped(t.c_str(), systemlogger::FindMarkerOrNul(t.c_str()), copy.data(),
                                     copy.data() + copy.size()) == copy.data() + copy.size() - 1);
    copy.pop_back();
    check(copy == escaped);
    check(!systemlogger::HasInsertionMarker(copy.c_str()));
    if (markers == 0) check(copy == t);

    static Region region;
    if (t.size() + 32 > region.size) return 0;  // longer than -max_len allows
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
