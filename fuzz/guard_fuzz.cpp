// The insertion-string guard against a reference walk written straight from its rule: a '%' takes
// the unit after it as its partner, a partner never starts a pair, and a pair whose partner is a
// digit is a marker, which escaping splits with one blank inserted through SString_t::insertChar.
#include "fuzz_input.h"
#include "systemlogger/guard.h"

#include <cstdlib>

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
    return 0;
}
