// The insertion-string guard against the reference walk written straight from its rule
// (tests/support/guard_reference.h): a '%' takes the unit after it as its partner, a partner never
// starts a pair, and a pair whose partner is a digit is a marker, which escaping splits with one
// blank inserted through SString_t::insertChar.
#include "fuzz_input.h"
#include "guard_reference.h"
#include "systemlogger/guard.h"

#include <cstdlib>

using Mosskit400::SWCharString;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::u16string text(const SWCharString& s) { return std::u16string(s.c_str(), s.getNChars()); }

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

    // The copies Log makes.
    const SWCharString copy = systemlogger::EscapedCopy(t.c_str());
    check(text(copy) == text(roomy));
    check(copy.getNChars() == t.size() + markers);
    check(!systemlogger::HasInsertionMarker(copy.c_str()));
    if (markers == 0) check(text(copy) == t);
    return 0;
}
