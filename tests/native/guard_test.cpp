#include "systemlogger/guard.h"

#include <gtest/gtest.h>

#include <string>

using systemlogger::CountInsertionMarkers;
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


TEST(Guard, TableOfTexts) {
    for (const auto& c : kCases) {
        const std::u16string before = c.text;
        SCOPED_TRACE(std::string(before.begin(), before.end()));
        EXPECT_EQ(HasInsertionMarker(c.text), c.hasMarker);
        Mosskit400::SWCharString s(c.text);
        EscapeInsertionMarkers(s);
        const std::u16string after(s.c_str(), s.getNChars());
        EXPECT_EQ(after, c.escaped);
        EXPECT_EQ(std::u16string(c.text), before) << "the input is never written";
        // The escaped text holds no marker, and is longer by exactly the number of markers.
        EXPECT_FALSE(HasInsertionMarker(s.c_str()));
        EXPECT_EQ(after.size(), before.size() + CountInsertionMarkers(c.text));
        EXPECT_EQ(CountInsertionMarkers(c.text) > 0, c.hasMarker);
    }
}

TEST(Guard, EscapingLeavesOtherCopiesOfTheBufferAlone) {
    Mosskit400::SWCharString original(u"a%1b");
    Mosskit400::SWCharString copy = original;
    EscapeInsertionMarkers(copy);
    EXPECT_EQ(std::u16string(original.c_str()), u"a%1b");
    EXPECT_EQ(std::u16string(copy.c_str()), u"a% 1b");
}

TEST(Guard, LongRunsOfMarkersEscapeInOnePass) {
    std::u16string text;
    for (int i = 0; i < 200000; ++i) text += u"%1";
    Mosskit400::SWCharString s(text.c_str());
    EscapeInsertionMarkers(s);
    ASSERT_EQ(s.getNChars(), text.size() + 200000);
    EXPECT_EQ(std::u16string(s.c_str(), 6), u"% 1% 1");
    EXPECT_FALSE(HasInsertionMarker(s.c_str()));
}

}  // namespace
