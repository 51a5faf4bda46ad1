#include "alloc_hook.h"
#include "utility/assert.h"
#include "utility/param_line.h"
#include "utility/path.h"
#include "utility/registry.h"
#include "utility/string.h"

#include "standin/standin.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Mosskit400;

namespace {

// Takes the length from getNChars() instead of searching for the NUL, so a wrong stored length
// fails the comparison too.
std::u16string str(const SWCharString& s) { return std::u16string(s.c_str(), s.getNChars()); }

// --- SString_t ---------------------------------------------------------------------------------

TEST(WideString, CopiesShareOneBufferAndChangeAloneAfterCopyOnWrite) {
    SWCharString a(u"abc");
    SWCharString b = a;
    EXPECT_EQ(a.c_str(), b.c_str());  // one buffer
    // The iterator comes from b's writable buffer, and insertChar takes it as the place to insert
    // before. By the end of the insert b must have left the buffer it shared with a, or a would
    // read "aXbc" as well.
    SWCharString::iterator it = b.beginWrite() + 1;
    b.insertChar(it, u'X');
    EXPECT_EQ(str(a), u"abc");
    EXPECT_EQ(str(b), u"aXbc");
    EXPECT_NE(a.c_str(), b.c_str());
    b.releaseBuffer();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(str(a), u"abc");
}

TEST(WideString, EmptyStringsAllocateNothing) {
    // The inner block ends before disarm(), so the four destructors are measured as well as the
    // constructors. The checks inside it also run while armed and must not allocate when they
    // pass.
    allochook::arm();
    {
        SWCharString a;
        SWCharString b(nullptr);
        SWCharString c(u"");
        SWCharString d = a;
        // Even without an allocation c_str() has to point at a readable terminator, for callers
        // that pass it straight on.
        EXPECT_EQ(a.c_str()[0], 0);
        EXPECT_EQ(b.getNChars() + c.getNChars() + d.getNChars(), 0u);
    }
    EXPECT_EQ(allochook::disarm().allocations, 0u);
}

TEST(WideString, InsertCharKeepsTheIteratorOnTheInsertedUnitWhenTheBufferMoves) {
    SWCharString s(u"ab");
    const WCHAR* before = s.c_str();
    SWCharString::iterator it = s.beginWrite() + 1;
    // insertChar updates `it` itself. An iterator left pointing into the old buffer would dangle
    // after the move, and the next insert in the loop below would go through it.
    s.insertChar(it, u' ');  // buffer exactly full: must grow and move
    EXPECT_NE(s.c_str(), before);
    EXPECT_EQ(it, s.c_str() + 1);
    EXPECT_EQ(*it, u' ');
    EXPECT_EQ(str(s), u"a b");
    // Each '-' lands at index 1 and pushes the earlier ones right: 3 + 100 gives 103 units, with
    // the 'b' last at index 102.
    for (int i = 0; i < 100; ++i) s.insertChar(it, u'-');  // many moves, always at the same place
    EXPECT_EQ(it, s.c_str() + 1);
    EXPECT_EQ(s.getNChars(), 103u);
    EXPECT_EQ(s[102], u'b');
    // endWrite() is the terminator's position, so inserting there appends: '!' takes index 103 and
    // the terminator moves to 104.
    SWCharString::iterator end = s.endWrite();
    s.insertChar(end, u'!');
    EXPECT_EQ(s[103], u'!');
    EXPECT_EQ(s.c_str()[104], 0);
}

TEST(WideString, JoinAssignAndWideCopy) {
    SWCharString joined = SWCharString(u"Orvanta_") + SWCharString(u"Demo");
    EXPECT_EQ(str(joined), u"Orvanta_Demo");
    // An empty operand on either side must leave the other's text unchanged.
    EXPECT_EQ(str(SWCharString() + SWCharString(u"x")), u"x");
    EXPECT_EQ(str(SWCharString(u"x") + SWCharString()), u"x");
    SWCharString t;
    t = joined;
    EXPECT_EQ(t.c_str(), joined.c_str());
    // t shares its buffer with joined at this point, so the new text must not reach joined, which
    // the checks below still read as "Orvanta_Demo".
    t = u"new";
    EXPECT_EQ(str(t), u"new");

    // 12 units and the terminator make 13, at two bytes each 26. Sizes here and in toWChar are in
    // bytes, not units.
    EXPECT_EQ(joined.getNBytesForWChar(), 13u * 2);
    WCHAR out[13];
    EXPECT_TRUE(joined.toWChar(out, sizeof out));
    EXPECT_EQ(std::u16string(out), u"Orvanta_Demo");
    // Ten bytes hold five units: four of text and the terminator. The false result is the only
    // sign that the text was cut.
    WCHAR small[5];
    EXPECT_FALSE(joined.toWChar(small, sizeof small));
    EXPECT_EQ(std::u16string(small), u"Orva");  // cut short, still terminated
}

TEST(WideString, CaseInsensitiveKeyNamesShareTheBuffer) {
    SWCharString s(u"Orvanta_Demo");
    SWCharStringCI ci(s);
    // Equal pointers show that the conversion to the case-insensitive type takes another reference
    // and does not copy the text.
    EXPECT_EQ(ci.c_str(), s.c_str());
    EXPECT_TRUE(ci == SWCharStringCI(u"ORVANTA_demo"));
    EXPECT_FALSE(ci == SWCharStringCI(u"Orvanta_Demo2"));
}

TEST(WideString, ReferenceCountsHoldAcrossThreads) {
    SWCharString shared(u"shared text");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each round takes two references and drops both, so the four threads make 160000 of
            // each on one counter. A lost increment could free the buffer while `shared` still
            // uses it.
            for (int i = 0; i < 20000; ++i) {
                SWCharString copy = shared;
                SWCharString another(copy);
                // A failing ASSERT returns from this thread's lambda only, so the joins below
                // still finish.
                ASSERT_EQ(another.c_str(), shared.c_str());
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(str(shared), u"shared text");
}

// --- number conversion --------------------------------------------------------------------------

struct ConvCase {
    const char16_t* text;
    bool ok;
    // Compared only when ok is true.
    int value;
};

TEST(StringConvToInteger, AcceptsPlainDecimalNumbersUpToTheLimitOnly) {
    const ConvCase cases[] = {
        {u"0", true, 0},           {u"42", true, 42},           {u"007", true, 7},
        {u"2147483647", true, 2147483647},                      {u"2147483648", false, 0},
        {u"2147483650", false, 0}, {u"9999999999", false, 0},   {u"21474836470", false, 0},
        {u"", false, 0},           {u"-1", false, 0},           {u"+1", false, 0},
        {u" 1", false, 0},         {u"1 ", false, 0},           {u"12a", false, 0},
        {u"0x10", false, 0},       {u"1,000", false, 0},        {u"\x0661", false, 0},  // Arabic-Indic one
    };
    for (const auto& c : cases) {
        // No row expects -5, so finding it afterwards shows that the target was not written.
        int target = -5;
        // 214748364 is 2147483647 / 10, with 7 left over. "2147483648" matches the limit up to its
        // last digit and fails only there, as 8 > 7, while "21474836470" is already past the
        // quotient before its last digit.
        bool ok = StringConvToInteger(SWCharString(c.text), target, 0, 2147483647, 214748364, 10, true);
        EXPECT_EQ(ok, c.ok) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(target, c.ok ? c.value : -5) << "a rejected text leaves the target alone";
    }
}

TEST(WideString, ToStringFormatsEveryIntInDecimal) {
    EXPECT_EQ(str(SWCharStringConv::ToString(0, 10)), u"0");
    EXPECT_EQ(str(SWCharStringConv::ToString(42, 10)), u"42");
    EXPECT_EQ(str(SWCharStringConv::ToString(2147483647, 10)), u"2147483647");
    // Written as a difference because 2147483648 does not fit an int. For the same reason, a
    // conversion that merely negated this value would overflow.
    EXPECT_EQ(str(SWCharStringConv::ToString(-2147483647 - 1, 10)), u"-2147483648");
    EXPECT_EQ(str(SWCharStringConv::ToString(255, 16)), u"ff");
}

TEST(IsDigit, OnlyAsciiDigits) {
    // The counter is an int because a 16-bit one would wrap to 0 before reaching 0x10000 and the
    // loop would never end.
    for (int c = 0; c < 0x10000; ++c) EXPECT_EQ(is_digit(static_cast<WCHAR>(c)), c >= '0' && c <= '9') << c;
}

// --- parameter line ----------------------------------------------------------------------------

struct LineCase {
    const char16_t* line;
    const char16_t* program;
    const char16_t* source;  // null: option absent
    // Null again means absent. An empty string means that the option was on the line with no
    // value, or with "" as its value.
    const char16_t* count;
};

// The rows fix these rules: quotes group blanks and are dropped, a later duplicate wins, names are
// case-sensitive, and unknown options and stray words are skipped. An unquoted word starting with
// '-' is the next option, not a value, so "-sourcename -numcategories 3" gives "" and "3", while
// "\"-x\"" is taken as a value.
TEST(ParamLine, ReadsTheLineLikeACommandLine) {
    const LineCase cases[] = {
        {u"host.exe -sourcename Demo -numcategories 42", u"host.exe", u"Demo", u"42"},
        {u"\"C:\\Program Files\\Host\\host.exe\" -sourcename Demo", u"C:\\Program Files\\Host\\host.exe", u"Demo", nullptr},
        {u"host -sourcename \"My Source\"", u"host", u"My Source", nullptr},
        {u"host -sourcename \"\" -numcategories 3", u"host", u"", u"3"},
        {u"host -sourcename -numcategories 3", u"host", u"", u"3"},
        {u"host -numcategories", u"host", nullptr, u""},
        {u"  host\t-sourcename\tA  ", u"host", u"A", nullptr},
        {u"host -sourcename A -sourcename B", u"host", u"B", nullptr},
        {u"host -other x -sourcename A stray", u"host", u"A", nullptr},
        {u"host -sourcename \"-x\"", u"host", u"-x", nullptr},
        {u"host -SourceName A", u"host", nullptr, nullptr},
        {u"-sourcename A", u"-sourcename", nullptr, nullptr},  // the first token is the program name
        {u"", u"", nullptr, nullptr},
        {u"   ", u"", nullptr, nullptr},
        {u"\"unterminated -sourcename A", u"unterminated -sourcename A", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
        CParamLineArgs args{SWCharString(c.line)};
        EXPECT_EQ(str(args.getProgramName()), c.program);
        // Lookup must leave its output alone when the option is absent, which lets a caller set a
        // default beforehand.
        SWCharString source(u"untouched"), count(u"untouched");
        EXPECT_EQ(args.Lookup(u"sourcename", source), c.source != nullptr);
        EXPECT_EQ(str(source), c.source ? c.source : u"untouched");
        EXPECT_EQ(args.Lookup(u"numcategories", count), c.count != nullptr);
        EXPECT_EQ(str(count), c.count ? c.count : u"untouched");
    }
}

TEST(ParamLine, KeepsNoHoldOnTheLine) {
    std::u16string line = u"host -sourcename Demo";
    CParamLineArgs args{SWCharString(line.c_str())};
    // The temporary string given to the constructor is gone by now and the source text is
    // overwritten, so Lookup can only answer from storage that args keeps alive.
    line.assign(line.size(), u'x');
    SWCharString v;
    ASSERT_TRUE(args.Lookup(u"sourcename", v));
    EXPECT_EQ(str(v), u"Demo");
}

// --- paths ---------------------------------------------------------------------------------------

TEST(SplitPathEx, SplitsAtTheLastSeparatorAndTheLastDot) {
    struct Case { const char16_t *path, *dir, *base, *ext; };
    // The separator stays with the directory and the dot with the extension, so joining the three
    // parts gives the path back. A dot before the last separator starts no extension, and only the
    // separator passed in counts: with '\\', the slashes of "C:/unix/style.exe" stay in the base
    // name.
    const Case cases[] = {
        {u"C:\\Program Files\\Host\\host.exe", u"C:\\Program Files\\Host\\", u"host", u".exe"},
        {u"host.exe", u"", u"host", u".exe"},
        {u"host", u"", u"host", u""},
        {u"C:\\dir.d\\host", u"C:\\dir.d\\", u"host", u""},
        {u"a\\b.c.d", u"a\\", u"b.c", u".d"},
        {u"dir\\", u"dir\\", u"", u""},
        {u".profile", u"", u"", u".profile"},
        {u"C:/unix/style.exe", u"", u"C:/unix/style", u".exe"},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a part which should come back empty, but is not written, shows
        // up as "x".
        SWCharString d(u"x"), b(u"x"), e(u"x");
        SplitPathEx(SWCharString(c.path), d, b, e, u'\\');
        EXPECT_EQ(str(d), c.dir);
        EXPECT_EQ(str(b), c.base);
        EXPECT_EQ(str(e), c.ext);
    }
}

// --- registry ------------------------------------------------------------------------------------

TEST(Registry, CreatesTheKeyWritesTypedValuesAndClosesIt) {
    standin::reset();
    const std::u16string key = u"HKEY_LOCAL_MACHINE\\Software\\Parent\\Child";
    {
        // The parent path carries its own trailing backslash. The final true asks for a missing
        // key to be created; the next test passes false and gets no open key.
        Registry r(SWCharStringCI(u"Child"), SWCharStringCI(u"Software\\Parent\\"), HKEY_LOCAL_MACHINE, true);
        ASSERT_TRUE(r.isOpen());
        EXPECT_TRUE(r.WriteValue(u"Number", 0xFFFFFFFFu));
        EXPECT_TRUE(r.WriteValue(u"Text", SWCharString(u"C:\\x.dll")));
        EXPECT_EQ(standin::registryKeysOpen(), 1u);
    }
    // Leaving the block destroyed r, and that alone must close the key.
    EXPECT_EQ(standin::registryKeysOpen(), 0u);
    EXPECT_EQ(standin::dwordValue(key, u"Number"), 0xFFFFFFFFu);
    EXPECT_EQ(standin::value(key, u"Text")->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(standin::stringValue(key, u"Text"), u"C:\\x.dll");
}

TEST(Registry, ReportsFailuresThroughItsResults) {
    standin::reset();
    {
        // A failed open does not throw: the object exists, isOpen() is false and writes return
        // false.
        Registry missing(SWCharStringCI(u"Nope"), SWCharStringCI(u"Software\\"), HKEY_LOCAL_MACHINE, false);
        EXPECT_FALSE(missing.isOpen());
        EXPECT_FALSE(missing.WriteValue(u"V", 1u));
    }
    standin::faults().registrySetValue = true;
    {
        Registry r(SWCharStringCI(u"K"), SWCharStringCI(u"Software\\"), HKEY_LOCAL_MACHINE, true);
        EXPECT_TRUE(r.isOpen());
        EXPECT_FALSE(r.WriteValue(u"V", 1u));
    }
    // Here creation itself fails, so no key may be left behind, whereas the fault above let the
    // key open and failed only the write.
    standin::faults().registryCreateKey = true;
    Registry denied(SWCharStringCI(u"K2"), SWCharStringCI(u"Software\\"), HKEY_LOCAL_MACHINE, true);
    EXPECT_FALSE(denied.isOpen());
    EXPECT_FALSE(denied.WriteValue(u"V", SWCharString(u"x")));
    EXPECT_FALSE(standin::keyExists(u"HKEY_LOCAL_MACHINE\\Software\\K2"));
    standin::reset();
}

// --- assertion reports -------------------------------------------------------------------------

TEST(SAssert, ReportsOnceThroughTheDebugOutputAndReturns) {
    standin::reset();
    EXPECT_TRUE(ShouldAssert());
    SAssert("systemlogger", 77, "vecParamArray.size() == numParameters");
    EXPECT_EQ(standin::debugOutput(),
              std::vector<std::u16string>{u"systemlogger(77): assertion failed: vecParamArray.size() == numParameters\n"});
    // A report longer than its buffer is cut short, still one NUL-terminated line.
    const std::string longText(600, 'x');
    // A null file name prints as "?". The prefix "?(1): assertion failed: " takes 24 units, so the
    // first 28 end in four x's, and the 511 units kept make 512 with the terminator.
    SAssert(nullptr, 1, longText.c_str());
    const auto out = standin::debugOutput();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].substr(0, 28), u"?(1): assertion failed: xxxx");
    EXPECT_EQ(out[1].size(), 511u);
    SetAssertReports(false);
    EXPECT_FALSE(ShouldAssert());
    // The switch outlasts the test, and this test starts by expecting reports to be on, so leaving
    // it off would fail a repeated run.
    SetAssertReports(true);
}

}  // namespace
