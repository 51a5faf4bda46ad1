// Log and Trace against the stand-in's event log.
#include "alloc_hook.h"
#include "fixture.h"

#include <string>
#include <vector>

using namespace testing_support;

namespace {

class LogTest : public LibraryTest {
protected:
    // ASSERT_EQ compiles only in a function that returns void, and on failure it leaves start(),
    // not the test that called it.
    void start() { ASSERT_EQ(Initialize(u"host -sourcename Demo -numcategories 42"), SL_OK); }
};

TEST_F(LogTest, NotStartedAnswersNotInitializedWhateverTheSeverity) {
    const SL_CHAR* s[] = {u"x"};
    // 7 and -1 are no valid severities, yet the answer is the same as for 0 and 3: the started
    // check comes before the severity check.
    for (int32_t severity : {0, 3, 7, -1}) EXPECT_EQ(Log(severity, 1, 33003, 1, s), SL_NOT_INITIALIZED);
    start();
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(Log(7, 1, 33003, 1, s), SL_NOT_INITIALIZED);
    // Counts calls rather than records, so an attempt that reached the event log and failed there
    // would show too.
    EXPECT_EQ(standin::reportCalls(), 0u);
}

TEST_F(LogTest, SeverityMapsToTheEventType) {
    start();
    // Severities 0 to 3 are the whole accepted range. The rows with INT32_MAX and INT32_MIN catch
    // a range check that tests only one end or an index computed from the severity.
    struct { int32_t severity; int32_t result; WORD type; } const cases[] = {
        {0, SL_OK, EVENTLOG_ERROR_TYPE},       {1, SL_OK, EVENTLOG_AUDIT_SUCCESS},
        {2, SL_OK, EVENTLOG_WARNING_TYPE},     {3, SL_OK, EVENTLOG_INFORMATION_TYPE},
        {4, SL_FAILED, 0},  {-1, SL_FAILED, 0}, {INT32_MAX, SL_FAILED, 0}, {INT32_MIN, SL_FAILED, 0},
    };
    for (const auto& c : cases) {
        // Records accumulate over the loop, so each row compares with the count just before its
        // own call.
        const std::size_t before = standin::records().size();
        EXPECT_EQ(Log(c.severity, 1, 33003, 0, nullptr), c.result) << c.severity;
        auto r = standin::records();
        if (c.result == SL_OK) {
            ASSERT_EQ(r.size(), before + 1);
            EXPECT_EQ(r.back().type, c.type) << c.severity;
        } else {
            EXPECT_EQ(r.size(), before) << c.severity;
        }
    }
}

TEST_F(LogTest, TheRecordCarriesNumbersStringsAndNothingElse) {
    start();
    const SL_CHAR* s[] = {u"alpha", u"beta"};
    // The category is wider than the record's 16-bit field: 0x10005 keeps its low half, 0x0005.
    // The event id has its top bit set, so it is negative as an int32_t and must come back with
    // the same bits.
    ASSERT_EQ(Log(0, 0x10005, static_cast<int32_t>(0xC0DE1234u), 2, s), SL_OK);
    auto r = standin::records().at(0);
    EXPECT_EQ(r.sourceName, u"Orvanta_Demo");
    EXPECT_EQ(r.category, 5) << "low 16 bits";
    EXPECT_EQ(r.eventId, 0xC0DE1234u) << "all 32 bits";
    EXPECT_EQ(r.userSid, nullptr);
    EXPECT_EQ(r.dataSize, 0u);
    EXPECT_EQ(r.rawData, nullptr);
    EXPECT_EQ(r.numStrings, 2);
    // Compares pointers, not text: with no marker in either string, the array handed to the event
    // log must be the very one passed in.
    EXPECT_EQ(r.stringsArray, s) << "no copy needed: the host's own array";
    EXPECT_EQ(r.strings, (std::vector<std::u16string>{u"alpha", u"beta"}));
}

TEST_F(LogTest, ZeroStringsPassTheArrayUnchangedNullOrNot) {
    start();
    // The string holds a marker on purpose. With a count of 0 it must not be looked at, so no copy
    // is made and the pointer arrives as given.
    const SL_CHAR* s[] = {u"%1"};
    ASSERT_EQ(Log(3, 1, 1, 0, s), SL_OK);
    ASSERT_EQ(Log(3, 1, 1, 0, nullptr), SL_OK);
    auto r = standin::records();
    EXPECT_EQ(r.at(0).stringsArray, s);
    EXPECT_EQ(r.at(0).numStrings, 0);
    EXPECT_EQ(r.at(1).stringsArray, nullptr);
}

TEST_F(LogTest, AStringWithAMarkerGoesAsAnEscapedCopyInANewArray) {
    start();
    // Only the middle string needs escaping, so the new array must mix the host's own pointers
    // with a copy and keep the order. The copy puts a space after the percent sign: "%1" becomes
    // "% 1".
    std::u16string a = u"a", marked = u"%1", b = u"b";
    const SL_CHAR* s[] = {a.c_str(), marked.c_str(), b.c_str()};
    // Remembers the pointers themselves, since an escape done in place could swap s[1] for the
    // copy while the text still looked right.
    const SL_CHAR* const original[] = {s[0], s[1], s[2]};
    ASSERT_EQ(Log(0, 1, 33003, 3, s), SL_OK);
    auto r = standin::records().at(0);
    EXPECT_NE(r.stringsArray, s);
    EXPECT_EQ(r.numStrings, 3);
    EXPECT_EQ(r.strings, (std::vector<std::u16string>{u"a", u"% 1", u"b"}));
    EXPECT_EQ(marked, u"%1") << "the host's string is unchanged";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s[i], original[i]) << "the host's array is unchanged";
}

TEST_F(LogTest, EscapedPairsAloneNeedNoCopy) {
    start();
    // The first two percent signs form an escaped pair, which leaves the 1 as plain text. A scan
    // that looked at the second percent sign by itself would take "%1" for a marker and copy
    // needlessly.
    const SL_CHAR* s[] = {u"%%1"};
    ASSERT_EQ(Log(0, 1, 1, 1, s), SL_OK);
    EXPECT_EQ(standin::records().at(0).stringsArray, s);
}

TEST_F(LogTest, UnusableArgumentsAreRefusedAndNothingIsWritten) {
    start();
    // The null sits at index 1, so counts of 2 and 3 reach it while a count of 1 stops short of
    // it.
    const SL_CHAR* withNull[] = {u"a", nullptr, u"c"};
    EXPECT_EQ(Log(0, 1, 1, 1, nullptr), SL_FAILED) << "count without an array";
    EXPECT_EQ(Log(0, 1, 1, 3, withNull), SL_FAILED) << "a null string";
    EXPECT_EQ(Log(0, 1, 1, 2, withNull), SL_FAILED);
    EXPECT_EQ(Log(0, 1, 1, 1, withNull), SL_OK) << "only the first numParameters are read";
    std::vector<const SL_CHAR*> many(65536, u"x");
    EXPECT_EQ(Log(0, 1, 1, 65536, many.data()), SL_FAILED) << "more than the record's 16-bit count";
    // The vector has only 65536 entries, so the count has to be refused before the strings are
    // read; a loop over UINT32_MAX entries would run far past the end.
    EXPECT_EQ(Log(0, 1, 1, UINT32_MAX, many.data()), SL_FAILED);
    // The one record is from the call with a count of 1; the refused calls added none.
    EXPECT_EQ(standin::records().size(), 1u);
    EXPECT_EQ(Log(0, 1, 1, 65535, many.data()), SL_OK);
    EXPECT_EQ(standin::records().back().numStrings, 65535);
}

TEST_F(LogTest, AFailedReportAnswersFailedAndTheNextCallProceeds) {
    start();
    // The marker makes Log build an escaped copy first, so the failure is met with that copy in
    // hand.
    const SL_CHAR* s[] = {u"x%1"};
    standin::faults().reportEvent = true;
    EXPECT_EQ(Log(0, 1, 1, 1, s), SL_FAILED);
    // The failure path must give up the lock too, or the next Log call could not enter it.
    EXPECT_FALSE(standin::heldByAnyThread(&systemlogger::stateLock.section));
    standin::faults().reportEvent = false;
    EXPECT_EQ(Log(0, 1, 1, 1, s), SL_OK);
    EXPECT_EQ(standin::records().size(), 1u);
}

TEST_F(LogTest, CallsWithoutCopiesAllocateNothing) {
    start();
    standin::setRecording(false);
    // None of these holds a marker: a percent sign at the end, one before a letter, and an escaped
    // pair before a digit.
    const SL_CHAR* s[] = {u"plain", u"100%", u"%d%%1"};
    for (uint32_t n : {0u, 2u, 3u}) {
        allochook::arm();
        EXPECT_EQ(Log(3, 1, 1, n, s), SL_OK);
        EXPECT_EQ(allochook::disarm().allocations, 0u) << n << " strings";
    }
}

// The pointer array and the copies go on the stack while they fit kLogStackRoom; past it, the
// array and the copies take one heap block each, whichever needs it.
TEST_F(LogTest, CopiesAllocateOnlyPastTheStackRoom) {
    using systemlogger::kLogStackRoom;
    start();
    const std::size_t ptr = sizeof(const SL_CHAR*), unit = sizeof(SL_CHAR);
    // n strings, the first of them "%1" followed by `pad` units, the others plain: what goes into
    // the room is the array and one copy of pad + 3 units and its NUL.
    struct Case {
        const char* what;
        std::size_t n, pad;
        std::size_t allocations;
    };
    // Nine pointers come off the room first. The 4 units are those the copy needs besides the
    // padding: percent, space, digit and NUL. With 8-byte pointers the array takes 72 bytes, and
    // the copy may use the rest.
    const std::size_t padToFill = (kLogStackRoom - 9 * ptr) / unit - 4;
    const std::size_t mostInRoom = kLogStackRoom / ptr;
    const Case cases[] = {
        {"9 strings, 1 with a marker", 9, 10, 0},
        {"9 strings, the copy filling the room", 9, padToFill, 0},
        {"9 strings, the copy one unit past the room", 9, padToFill + 1, 1},
        {"the array filling the room, the copy past it", mostInRoom, 0, 1},
        {"the array one pointer past the room, the copy in it", mostInRoom + 1, 0, 1},
        {"the array and the copy past the room", mostInRoom + 1, kLogStackRoom, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string marked = u"%1" + std::u16string(c.pad, u'x');
        std::vector<const SL_CHAR*> s(c.n, u"plain");
        s[0] = marked.c_str();
        allochook::arm();
        ASSERT_EQ(Log(0, 1, 1, static_cast<uint32_t>(c.n), s.data()), SL_OK);
        const auto counts = allochook::disarm();
        EXPECT_EQ(counts.allocations, c.allocations);
        // Blocks taken for the array or the copies must be released before Log returns, not kept
        // for a later call.
        EXPECT_EQ(counts.live, 0);
        const auto r = standin::records().back();
        ASSERT_EQ(r.strings.size(), c.n);
        EXPECT_EQ(r.strings[0], u"% 1" + std::u16string(c.pad, u'x'));
        // Reads the far end of the array, which shows that plain strings after the copied one are
        // carried over too.
        EXPECT_EQ(r.strings[c.n - 1], u"plain");
    }
}

// Copies that outgrow the room midway: those before go on the stack, the rest into one heap
// block, each string in its place.
TEST_F(LogTest, CopiesPastTheRoomMidwayKeepEveryStringInItsPlace) {
    start();
    std::vector<std::u16string> texts;
    std::vector<std::u16string> expected;
    for (int i = 0; i < 40; ++i) {
        if (i % 2 == 1) {
            texts.push_back(u"plain " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
            expected.push_back(texts.back());
            continue;
        }
        // Lengths from 300 to 338 make every marked string different, so two copies that changed
        // places would show. Together the 20 copies take 12840 units with their NULs.
        const std::u16string pad(static_cast<std::size_t>(300 + i), u'p');
        texts.push_back(pad + u"%" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + pad);
        expected.push_back(pad + u"% " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + pad);
    }
    // Pointers are collected only after texts has stopped growing: growth moves the strings, and a
    // short one keeps its characters inside the object, so an earlier c_str() would dangle.
    std::vector<const SL_CHAR*> s;
    for (const auto& t : texts) s.push_back(t.c_str());
    allochook::arm();
    ASSERT_EQ(Log(0, 1, 1, static_cast<uint32_t>(s.size()), s.data()), SL_OK);
    const auto counts = allochook::disarm();
    EXPECT_EQ(counts.allocations, 1u) << "the copies past the room in one block";
    EXPECT_EQ(counts.live, 0);
    EXPECT_EQ(standin::records().back().strings, expected);
}

TEST_F(LogTest, LongStringsFullOfMarkersAreEscapedWhole) {
    start();
    std::u16string big;
    while (big.size() < 512 * 1024) big += u"%1";
    const SL_CHAR* s[] = {big.c_str()};
    ASSERT_EQ(Log(0, 1, 1, 1, s), SL_OK);
    const auto r = standin::records().at(0);
    // Each "%1" grows from 2 units to 3, so 524288 units become 786432.
    EXPECT_EQ(r.strings.at(0).size(), big.size() * 3 / 2);
}

TEST_F(LogTest, TraceAnswersOkInEveryState) {
    EXPECT_EQ(Trace(), SL_OK);
    start();
    EXPECT_EQ(Trace(), SL_OK);
    EXPECT_EQ(Terminate(), SL_OK);
    EXPECT_EQ(Trace(), SL_OK);
}

}  // namespace
