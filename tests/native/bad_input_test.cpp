// Hostile input through the exports: null pointers, huge texts and counts, unpaired surrogates,
// NULs where a text seems to go on, and the extreme integers. Every row has its defined answer,
// and leaves the state whole and nothing allocated behind.
#include "alloc_hook.h"
#include "fixture.h"
#include "systemlogger/guard.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;
using systemlogger::state;

namespace {

// The record the last Log wrote.
standin::Record lastRecord() {
    // Gives an empty Record when nothing was written, so a check then fails on its comparison
    // instead of calling back() on an empty vector.
    auto r = standin::records();
    return r.empty() ? standin::Record{} : r.back();
}

// One call into the library with its expected answer. The callables capture the test's local texts
// and `out` by reference, so a row must not outlive the test body that builds it.
struct Row {
    const char* what;
    bool started;  // with "host -sourcename Demo -numcategories 42"
    std::function<int32_t()> call;
    int32_t answer;
    // Null when the answer alone is the whole expectation.
    std::function<void()> check;  // what was stored or written; run before the library is stopped
};

class BadInput : public LibraryTest {};

// Builds the texts once, then runs the rows one after another, each between its own stops. The
// span in which allocations are counted takes in the start, the call, the check and the final
// stop.
TEST_F(BadInput, EveryRowHasItsAnswerAndLeavesNothingBehind) {
    // Texts built before counting starts.
    const std::u16string mebi(1u << 20, u'a');                     // 1 MiB units, no marker
    // 1048574 percent signs and then "%1" give 1048576 units in all. The one '%' that stands
    // before a digit is the last, so a scan has to reach the very end to find it.
    const std::u16string mebiMarked = std::u16string((1u << 20) - 2, u'%') + u"%1";  // one marker at the end
    // One unit more than a 16-bit length can count, so a length cut to 16 bits would come out as
    // 0.
    const std::u16string name64k(65536, u'n');
    const std::u16string line64k = u"host -sourcename " + name64k;
    // 65535 is the largest count Log accepts. The pointers all lead to the same literal, and each
    // entry still has to come out as "% 1".
    std::vector<const SL_CHAR*> marked65535(65535, u"%1");
    std::vector<const SL_CHAR*> plain65536(65536, u"x");
    const SL_CHAR* mebiArray[] = {mebi.c_str()};
    const SL_CHAR* mebiMarkedArray[] = {mebiMarked.c_str()};
    // The null stands at index 1: a count of 2 reaches it and must be refused, a count of 1 must
    // not look at it.
    const SL_CHAR* nullSecond[] = {u"a", nullptr};
    // In order: a lone high surrogate before a marker, '%' before a lone low surrogate, a lone
    // high surrogate by itself, and '%' before a proper pair. The first string alone has a digit
    // after its '%'.
    const SL_CHAR* surrogates[] = {u"\xD800%1", u"%\xDC00", u"\xDBFF", u"%\xD83D\xDE00"};
    // The literal is split because "\01" in one piece would be a single octal escape, not a NUL
    // followed by '1'.
    const char16_t nulInside[] = u"%\0" u"1";  // the text ends at the NUL: '%' alone, no marker
    const SL_CHAR* nulArray[] = {nulInside};
    const char16_t lineWithNul[] = u"host -sourcename A\0-sourcename B";
    const char16_t nameWithNul[] = u"sourcename\0junk";
    // Split for the same reason: "\034" would be read as one octal escape. The text seen by the
    // library is "12".
    const char16_t countWithNul[] = u"12\0" u"34";
    // Shared by the rows that receive a string. Starting from a sentinel shows that a null found
    // afterwards was stored by the call.
    SL_CHAR* out = kSentinel;

    const Row rows[] = {
        // Null pointers, wherever one can be passed.
        {"Initialize(null) stopped", false, [] { return Initialize(nullptr); }, SL_EMPTY_VALUE, nullptr},
        {"Initialize(null) nested", true, [] { return Initialize(nullptr); }, SL_OK,
         [] { EXPECT_EQ(state.initCount, 2); }},
        {"Log null array with a count", true, [] { return Log(0, 1, 1, 1, nullptr); }, SL_FAILED,
         [] { EXPECT_EQ(standin::reportCalls(), 0u); }},
        {"Log null array without a count", true, [] { return Log(0, 1, 1, 0, nullptr); }, SL_OK,
         [] { EXPECT_EQ(lastRecord().stringsArray, nullptr); }},
        {"Log null among the strings", true, [&] { return Log(0, 1, 1, 2, nullSecond); }, SL_FAILED,
         [] { EXPECT_EQ(standin::reportCalls(), 0u); }},
        {"Log null after the strings", true, [&] { return Log(0, 1, 1, 1, nullSecond); }, SL_OK, nullptr},
        {"Log null array stopped", false, [] { return Log(0, 1, 1, 5, nullptr); }, SL_NOT_INITIALIZED, nullptr},
        {"GetParamList(null)", false, [] { return GetParamList(nullptr); }, SL_FAILED, nullptr},
        {"GetParam(null name)", true, [&] { return GetParam(nullptr, &out); }, SL_UNKNOWN_PARAM,
         [&] { EXPECT_EQ(out, nullptr); }},
        {"GetParam(null name) stopped", false, [&] { return GetParam(nullptr, &out); }, SL_NOT_INITIALIZED,
         [&] { EXPECT_EQ(out, nullptr); }},
        {"GetParam(name, null)", true, [] { return GetParam(u"sourcename", nullptr); }, SL_FAILED, nullptr},
        {"GetParam(name, null) stopped", false, [] { return GetParam(u"sourcename", nullptr); }, SL_FAILED, nullptr},
        {"GetParam(null, null)", true, [] { return GetParam(nullptr, nullptr); }, SL_FAILED, nullptr},
        {"SetParam(null, value)", true, [] { return SetParam(nullptr, u"x"); }, SL_UNKNOWN_PARAM, nullptr},
        {"SetParam(null, null) stopped", false, [] { return SetParam(nullptr, nullptr); }, SL_NOT_INITIALIZED,
         nullptr},
        {"SetParam(sourcename, null)", true, [] { return SetParam(u"sourcename", nullptr); }, SL_EMPTY_VALUE,
         [] { EXPECT_EQ(storedName(), u"Demo"); }},
        {"SetParam(numcategories, null)", true, [] { return SetParam(u"numcategories", nullptr); },
         SL_EMPTY_VALUE, [] { EXPECT_EQ(state.numCategories, 42); }},
        {"SetParam(other, null)", true, [] { return SetParam(u"other", nullptr); }, SL_UNKNOWN_PARAM, nullptr},
        {"FreeString(null)", false, [] { return FreeString(nullptr); }, SL_FAILED, nullptr},

        // Sizes at and past the limits.
        {"Log a 1 MiB string", true, [&] { return Log(3, 1, 1, 1, mebiArray); }, SL_OK,
         [&] {
             // The array's address is compared, not just its texts: equal texts could also come
             // from a needless copy.
             const auto r = lastRecord();
             EXPECT_EQ(r.stringsArray, mebiArray) << "no marker: the host's own array";
             EXPECT_EQ(r.strings.at(0).size(), mebi.size());
         }},
        {"Log a 1 MiB string with its marker at the end", true, [&] { return Log(3, 1, 1, 1, mebiMarkedArray); },
         SL_OK,
         [&] {
             const auto r = lastRecord();
             // Inside a lambda an ASSERT leaves the lambda and not the test, so it protects the
             // strings[0] reads below while the remaining rows still run.
             ASSERT_EQ(r.strings.size(), 1u);
             // One blank is inserted, so 1048576 units become 1048577.
             EXPECT_EQ(r.strings[0].size(), mebiMarked.size() + 1);
             EXPECT_EQ(r.strings[0].substr(r.strings[0].size() - 3), u"% 1");
             // Puts the written text through the library's own marker test, which must find
             // nothing left to escape.
             EXPECT_FALSE(systemlogger::HasInsertionMarker(r.strings[0].c_str()));
         }},
        {"Log 65535 marked strings", true, [&] { return Log(0, 1, 1, 65535, marked65535.data()); }, SL_OK,
         [] {
             // First and last string are looked at, so a copy loop that stops early or runs out of
             // room would show at the back.
             const auto r = lastRecord();
             EXPECT_EQ(r.numStrings, 65535);
             EXPECT_EQ(r.strings.front(), u"% 1");
             EXPECT_EQ(r.strings.back(), u"% 1");
         }},
        {"Log 65536 strings", true, [&] { return Log(0, 1, 1, 65536, plain65536.data()); }, SL_FAILED,
         [] { EXPECT_EQ(standin::reportCalls(), 0u) << "the 16-bit count would wrap to 0"; }},
        {"Log UINT32_MAX strings", true, [&] { return Log(0, 1, 1, UINT32_MAX, plain65536.data()); }, SL_FAILED,
         nullptr},
        {"Initialize with a source name of 64 Ki units", false, [&] { return Initialize(line64k.c_str()); }, SL_OK,
         [&] {
             // The stored name is the bare one, while the opened source carries the prefix; both
             // must keep the full 65536 units.
             EXPECT_EQ(get(u"sourcename").second, name64k);
             EXPECT_EQ(standin::valueCount(keyOf(name64k)), 4u);
             // A record without strings is written just to learn under which source name the event
             // log was opened.
             ASSERT_EQ(Log(3, 1, 1, 0, nullptr), SL_OK);
             EXPECT_EQ(lastRecord().sourceName, u"Orvanta_" + name64k);
         }},
        {"SetParam a source name of 64 Ki units", true, [&] { return SetParam(u"sourcename", name64k.c_str()); },
         SL_OK, [&] { EXPECT_EQ(get(u"sourcename").second, name64k); }},

        // Unpaired surrogates and NULs: units are units, and a text ends at its NUL.
        {"Initialize with lone surrogates in the name", false,
         [] { return Initialize(u"host -sourcename \xD800x\xDFFF"); }, SL_OK,
         [] { EXPECT_EQ(storedName(), u"\xD800x\xDFFF"); }},
        {"Log lone surrogates around markers", true, [&] { return Log(0, 1, 1, 4, surrogates); }, SL_OK,
         [] {
             // One string of the four gains a blank. The others come through unit for unit, with
             // unpaired surrogates neither replaced nor dropped.
             EXPECT_EQ(lastRecord().strings,
                       (std::vector<std::u16string>{u"\xD800% 1", u"%\xDC00", u"\xDBFF", u"%\xD83D\xDE00"}));
         }},
        {"SetParam sourcename to a lone surrogate", true, [] { return SetParam(u"sourcename", u"\xDC00"); }, SL_OK,
         [] { EXPECT_EQ(get(u"sourcename").second, u"\xDC00"); }},
        {"SetParam numcategories with a surrogate after the digits", true,
         [] { return SetParam(u"numcategories", u"1\xD800"); }, SL_FAILED,
         [] { EXPECT_EQ(state.numCategories, 42); }},
        {"SetParam numcategories with full-width digits", true,
         [] { return SetParam(u"numcategories", u"\xFF11\xFF12"); }, SL_FAILED,
         [] { EXPECT_EQ(state.numCategories, 42); }},
        {"Initialize reads its line up to the NUL", false, [&] { return Initialize(lineWithNul); }, SL_OK,
         [] { EXPECT_EQ(storedName(), u"A"); }},
        {"Log a '%' just before a NUL", true, [&] { return Log(0, 1, 1, 1, nulArray); }, SL_OK,
         [&] {
             // The unit after '%' is the terminating NUL and no digit, so the host's own array is
             // passed on.
             EXPECT_EQ(lastRecord().stringsArray, nulArray);
             EXPECT_EQ(lastRecord().strings.at(0), u"%");
         }},
        {"GetParam with a name that goes on after a NUL", true, [&] { return GetParam(nameWithNul, &out); },
         SL_OK,
         [&] {
             // The string is released here because the live count is taken after the row: left
             // alone, it would be reported as kept by the library.
             EXPECT_EQ(std::u16string(out), u"Demo");
             FreeString(out);
         }},
        {"SetParam numcategories that goes on after a NUL", true,
         [&] { return SetParam(u"numcategories", countWithNul); }, SL_OK,
         [] { EXPECT_EQ(state.numCategories, 12); }},

        // The extreme integers.
        {"Log severity INT32_MIN", true, [] { return Log(INT32_MIN, 1, 1, 0, nullptr); }, SL_FAILED, nullptr},
        {"Log severity INT32_MAX", true, [] { return Log(INT32_MAX, 1, 1, 0, nullptr); }, SL_FAILED, nullptr},
        {"Log category, event id INT32_MIN", true, [] { return Log(0, INT32_MIN, INT32_MIN, 0, nullptr); }, SL_OK,
         [] {
             // INT32_MIN is 0x80000000, whose low 16 bits are 0, while the event id keeps all 32
             // bits.
             EXPECT_EQ(lastRecord().category, 0);
             EXPECT_EQ(lastRecord().eventId, 0x80000000u);
         }},
        {"Log category, event id -1", true, [] { return Log(1, -1, -1, 0, nullptr); }, SL_OK,
         [] {
             // -1 has all bits set, so the category is cut to 0xFFFF and the event id stays
             // 0xFFFFFFFF.
             EXPECT_EQ(lastRecord().category, 0xFFFF);
             EXPECT_EQ(lastRecord().eventId, 0xFFFFFFFFu);
         }},
        {"Log category, event id INT32_MAX", true, [] { return Log(2, INT32_MAX, INT32_MAX, 0, nullptr); }, SL_OK,
         [] {
             // INT32_MAX is 0x7FFFFFFF: its low half gives the same category as -1 does, but the
             // event ids differ.
             EXPECT_EQ(lastRecord().category, 0xFFFF);
             EXPECT_EQ(lastRecord().eventId, 0x7FFFFFFFu);
         }},
        {"Initialize -numcategories 2147483647", false,
         [] { return Initialize(u"host -sourcename A -numcategories 2147483647"); }, SL_OK,
         [] { EXPECT_EQ(get(u"numcategories").second, u"2147483647"); }},
        {"Initialize -numcategories 2147483648", false,
         [] { return Initialize(u"host -sourcename A -numcategories 2147483648"); }, SL_OK,
         [] { EXPECT_EQ(state.numCategories, 0); }},
        {"Initialize -numcategories 2^32 + 42", false,
         [] { return Initialize(u"host -sourcename A -numcategories 4294967338"); }, SL_OK,
         [] { EXPECT_EQ(state.numCategories, 0) << "no wrap to 42"; }},
        {"SetParam numcategories 2^64 + 7", true,
         [] { return SetParam(u"numcategories", u"18446744073709551623"); }, SL_FAILED,
         [] { EXPECT_EQ(state.numCategories, 42); }},
        {"SetParam numcategories -2147483648", true, [] { return SetParam(u"numcategories", u"-2147483648"); },
         SL_FAILED, [] { EXPECT_EQ(state.numCategories, 42); }},
    };

    // The order of steps in a round matters: stop, reset, begin counting, start if asked, call,
    // check, stop, read the count.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows depend on a fresh beginning. Terminate keeps the category count, yet the row for
        // 2147483648 expects 0 after earlier rows stored other counts, and several rows expect no
        // report calls at all.
        stopCompletely();
        // Without the reset, a null left by an earlier row would satisfy a check that this row's
        // call stored null.
        out = kSentinel;
        // Armed after the first stop, so that releasing something an earlier row left does not
        // enter this row's count.
        allochook::arm();
        if (row.started) {
            // A start that fails here ends the whole test, since the remaining rows of this kind
            // would have nothing to work on.
            ASSERT_EQ(Initialize(u"host -sourcename Demo -numcategories 42"), SL_OK);
        }
        EXPECT_EQ(row.call(), row.answer);
        // The check has to come before the stop, which releases the stored name and closes the
        // source that many checks look at.
        if (row.check) row.check();
        expectConsistent();
        stopCompletely();
        // Read after the stop because a started library rightly holds a block for its source name;
        // only once stopped must the balance be zero.
        EXPECT_EQ(allochook::disarm().live, 0) << "the library keeps nothing once stopped";
    }
}

}  // namespace
