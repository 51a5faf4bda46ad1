// The guard (HasInsertionMarker, and WriteEscaped, which makes Log's copies) on a table of texts,
// beside the plain walk of its rule that the fuzz target holds it against; the same texts against
// unreadable pages; the vector walk against the scalar one; and CopyBytes, which WriteEscaped
// copies with.
#include "guard_reference.h"
#include "systemlogger/copy.h"
#include "systemlogger/guard.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using systemlogger::CountInsertionMarkers;
using systemlogger::EscapeInsertionMarkers;
using systemlogger::HasInsertionMarker;
using systemlogger::MeasureInsertionMarkers;
using systemlogger::WriteEscaped;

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

// `t` escaped as Log writes its copies: measured, then written into room of exactly that size.
std::u16string Escaped(const char16_t* t) {
    std::size_t length = 0;
    const std::size_t markers = MeasureInsertionMarkers(t, length);
    std::u16string out(length + markers + 1, u'?');
    const char16_t* nul = WriteEscaped(t, systemlogger::FindMarkerOrNul(t), out.data(), out.data() + out.size());
    EXPECT_EQ(nul, out.data() + out.size() - 1) << "the measured room is the room it takes";
    out.pop_back();
    return out;
}

TEST(Guard, TableOfTexts) {
    for (const auto& c : kCases) {
        const std::u16string before = c.text;
        SCOPED_TRACE(std::string(before.begin(), before.end()));
        EXPECT_EQ(HasInsertionMarker(c.text), c.hasMarker);
        const std::u16string escaped = Escaped(c.text);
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

// One readable page between two that may not be read: a scan that strays outside it faults.
class GuardedPage {
public:
    GuardedPage() {
        pageSize_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* m = mmap(nullptr, 3 * pageSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return;
        base_ = static_cast<char*>(m);
        if (mprotect(base_ + pageSize_, pageSize_, PROT_READ | PROT_WRITE) != 0) return;
        units_ = reinterpret_cast<char16_t*>(base_ + pageSize_);
    }
    ~GuardedPage() {
        if (base_) munmap(base_, 3 * pageSize_);
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool ok() const { return units_ != nullptr; }
    std::size_t units() const { return pageSize_ / sizeof(char16_t); }
    // Puts `text` and its NUL into the page with the NUL at unit `nul`, and returns its start.
    const char16_t* place(const std::u16string& text, std::size_t nul) {
        char16_t* start = units_ + nul - text.size();
        text.copy(start, text.size());
        start[text.size()] = 0;
        return start;
    }

private:
    std::size_t pageSize_ = 0;
    char* base_ = nullptr;
    char16_t* units_ = nullptr;
};

// Every text of the table with its NUL at every unit of a page that has unreadable pages on
// either side: the first unit of the text and the NUL take every place within the aligned
// blocks the scan reads, at both ends of the page. Each must answer as anywhere else, and
// never fault.
TEST(Guard, TextsAtEveryOffsetOfAPage) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    struct Text {
        std::u16string text, escaped;
        bool hasMarker;
    };
    std::vector<Text> texts;
    for (const auto& c : kCases) texts.push_back({c.text, c.escaped, c.hasMarker});
    // Runs of '%' that end past several blocks: the parity is carried across them.
    texts.push_back({std::u16string(37, u'a') + u"%%%1", std::u16string(37, u'a') + u"%%% 1", true});
    texts.push_back({std::u16string(41, u'%') + u"1", std::u16string(41, u'%') + u" 1", true});
    texts.push_back({std::u16string(42, u'%') + u"1", std::u16string(42, u'%') + u"1", false});
    // Long enough for the scan to go four blocks at a time.
    const std::u16string a150(150, u'a'), b50(50, u'b');
    texts.push_back({a150 + u"%%" + b50 + u"%7", a150 + u"%%" + b50 + u"% 7", true});
    texts.push_back({a150 + b50, a150 + b50, false});
    for (const Text& c : texts) {
        const std::u16string& t = c.text;
        SCOPED_TRACE(std::string(t.begin(), t.end()));
        const std::size_t markers = c.escaped.size() - t.size();
        std::u16string escaped(c.escaped.size() + 1, u'?');
        for (std::size_t nul = t.size(); nul < page.units(); ++nul) {
            const char16_t* p = page.place(t, nul);
            std::size_t length = 0;
            ASSERT_EQ(HasInsertionMarker(p), c.hasMarker) << "NUL at unit " << nul;
            ASSERT_EQ(MeasureInsertionMarkers(p, length), markers) << "NUL at unit " << nul;
            ASSERT_EQ(length, t.size()) << "NUL at unit " << nul;
            WCHAR* const out = escaped.data();
            const char16_t* const stop = systemlogger::FindMarkerOrNul(p);
            ASSERT_EQ(WriteEscaped(p, stop, out, out + escaped.size() - 1), nullptr) << "one unit short of the room";
            ASSERT_EQ(WriteEscaped(p, stop, out, out + escaped.size()), out + escaped.size() - 1);
            ASSERT_EQ(escaped.substr(0, escaped.size() - 1), c.escaped) << "NUL at unit " << nul;
            // The one-unit-at-a-time walk stops where the vector walk does, from every unit it
            // may begin at.
            for (std::size_t i = 0; i <= t.size(); ++i) {
                if (i > 0 && t[i - 1] == u'%') continue;
                ASSERT_EQ(systemlogger::FindMarkerOrNulScalar(p + i), systemlogger::FindMarkerOrNul(p + i))
                    << "NUL at unit " << nul << ", from unit " << i;
            }
        }
    }
}

#if defined(__SSE2__)
// The vector walk classes every unit as is_digit and the scalar walk do: each of the 65535 units
// after a '%', after "%%", and before the NUL of a "%", with the unit at each place of a block.
TEST(Guard, VectorWalkAgreesWithTheScalarWalkOnEveryUnit) {
    alignas(64) char16_t buffer[64];
    for (std::uint32_t u = 1; u <= 0xFFFF; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        const std::u16string texts[] = {{u'%', c}, {u'%', u'%', c}, {c, u'%'}};
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t at = 0; at < 8; ++at) {
                texts[i].copy(buffer + at, texts[i].size());
                buffer[at + texts[i].size()] = 0;
                const char16_t* p = buffer + at;
                ASSERT_EQ(systemlogger::FindMarkerOrNulSse2(p), systemlogger::FindMarkerOrNulScalar(p))
                    << "unit " << u << " in text " << i << " at unit " << at;
            }
    }
}
#endif

// Every size through each way CopyBytes copies (moves of 1 to 32 bytes, memcpy past 64), at
// every offset of a block: exactly the n bytes, and nothing beside them.
TEST(CopyBytes, EverySizeAtEveryOffset) {
    unsigned char from[160], to[160];
    for (std::size_t i = 0; i < sizeof from; ++i) from[i] = static_cast<unsigned char>(i + 1);
    for (std::size_t n = 0; n <= 130; ++n)
        for (std::size_t at = 0; at < 16; ++at) {
            std::fill(std::begin(to), std::end(to), 0xEE);
            systemlogger::CopyBytes(to + at, from + 16 - at, n);
            for (std::size_t i = 0; i < sizeof to; ++i) {
                const bool inside = i >= at && i < at + n;
                ASSERT_EQ(to[i], inside ? from[16 - at + i - at] : 0xEE) << n << " bytes at " << at << ", byte " << i;
            }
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
    const std::u16string s = Escaped(t.c_str());
    ASSERT_EQ(s.size(), t.size() + 200000);
    EXPECT_EQ(s.substr(0, 6), u"% 1% 1");
    EXPECT_FALSE(HasInsertionMarker(s.c_str()));
}

}  // namespace
