// The guard (HasInsertionMarker, and EscapedCopy, which makes Log's copies) on a table of texts,
// beside the plain walk of its rule that the fuzz target holds it against.
#include "guard_reference.h"
#include "systemlogger/guard.h"

#include <gtest/gtest.h>

#include <string>

using systemlogger::CountInsertionMarkers;
using systemlogger::EscapedCopy;
using systemlogger::EscapeInsertionMarkers;
using systemlogger::HasInsertionMarker;

namespace {

struct GuardCase {
    const char16_t* text;
    bool hasMarker;
    const char16_t* escaped;
};

// The walk pairs each '%' with the unit after it; only a pair ending in a digit is a marker.
const GuardCase kCases[] = {
    {u"", false, u""},
    {u"%", false, u"%"},
    {u"100%", false, u"100%"},
    {u"%d", false, u"%d"},
    {u"% 1", false, u"% 1"},
    {u"%%1", false, u"%%1"},
    {u"%%%%1", false, u"%%%%1"},
    {u"%1", true, u"% 1"},
    {u"x%9y", true, u"x% 9y"},
    {u"%12", true, u"% 12"},
    {u"%1%2", true, u"% 1% 2"},
    {u"%1%", true, u"% 1%"},
    {u"%a%1", true, u"%a% 1"},
    {u"%%%1", true, u"%%% 1"},
    {u"%1%%2", true, u"% 1%%2"},
    // Where a fault could hide:
    {u"abc%", false, u"abc%"},                 // '%' as the last unit
    {u"%%%%%%%%%%%%%%%%", false, u"%%%%%%%%%%%%%%%%"},
    {u"%%%%%%%%%%%%%%%1", true, u"%%%%%%%%%%%%%%% 1"},  // odd run: its last '%' pairs with the 1
    {u"%0", true, u"% 0"},
    {u"%1%1%1", true, u"% 1% 1% 1"},           // markers right after escaped ones
    {u"%9%%%8", true, u"% 9%%% 8"},
    {u"1%", false, u"1%"},
    {u"%\x0661", false, u"%\x0661"},           // not an ASCII digit
    {u"\xD83D\xDE00%1", true, u"\xD83D\xDE00% 1"},  // surrogates are plain units
};


std::u16string text(const Mosskit400::SWCharString& s) { return std::u16string(s.c_str(), s.getNChars()); }

TEST(Guard, TableOfTexts) {
    for (const auto& c : kCases) {
        const std::u16string before = c.text;
        SCOPED_TRACE(std::string(before.begin(), before.end()));
        EXPECT_EQ(HasInsertionMarker(c.text), c.hasMarker);
        const std::u16string escaped = text(EscapedCopy(c.text));
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(std::u16string(c.text), before) << "the input is never written";
        // The escaped text holds no marker, and is longer by exactly the number of markers.
        EXPECT_FALSE(HasInsertionMarker(escaped.c_str()));
        EXPECT_EQ(escaped.size(), before.size() + CountInsertionMarkers(c.text));
        // The reference walk gives the same answers.
        EXPECT_EQ(CountInsertionMarkers(c.text) > 0, c.hasMarker);
        Mosskit400::SWCharString s(c.text);
        EscapeInsertionMarkers(s);
        EXPECT_EQ(text(s), c.escaped);
    }
}

TEST(Guard, EscapingInPlaceLeavesOtherCopiesOfTheBufferAlone) {
    Mosskit400::SWCharString original(u"a%1b");
    Mosskit400::SWCharString copy = original;
    EscapeInsertionMarkers(copy);
    EXPECT_EQ(text(original), u"a%1b");
    EXPECT_EQ(text(copy), u"a% 1b");
}

TEST(Guard, LongRunsOfMarkersAreCopiedEscapedInOnePass) {
    std::u16string t;
    for (int i = 0; i < 200000; ++i) t += u"%1";
    const Mosskit400::SWCharString s = EscapedCopy(t.c_str());
    ASSERT_EQ(s.getNChars(), t.size() + 200000);
    EXPECT_EQ(text(s).substr(0, 6), u"% 1% 1");
    EXPECT_FALSE(HasInsertionMarker(s.c_str()));
}

}  // namespace
