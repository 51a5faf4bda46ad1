// The layout of one language instance, its lookup, and a byte-for-byte cross-check with windmc.
#include "layout.h"
#include "support.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace catalog;

namespace {

uint32_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }

// Texts for the real id list: the two category names that the rules quote, a 329-unit text at
// 33001, and for every other id a text whose length varies with the id (odd and even lengths).
std::vector<std::u16string> syntheticTexts(const std::vector<uint32_t>& ids, char16_t fill) {
    std::vector<std::u16string> texts;
    for (uint32_t id : ids) {
        if (id == 1) texts.push_back(u"General");
        else if (id == 3) texts.push_back(u"Security");
        else if (id == 33001) texts.push_back(std::u16string(327, fill));
        else texts.push_back(std::u16string(1 + id % 7, fill));
    }
    return texts;
}

TEST(Layout, EntryLengthRoundsUpWithAtLeastOneNul) {
    // units with CR LF -> bytes: 2n + 6 for odd n, 2n + 8 for even n.
    const std::pair<size_t, size_t> cases[] = {{3, 12}, {4, 16}, {9, 24}, {10, 28}, {329, 664}, {425, 856}};
    for (const auto& [units, bytes] : cases) EXPECT_EQ(entryLength(units), bytes) << units << " units";
}

TEST(Layout, InstanceOfTheRealIdList) {
    const std::vector<uint32_t> ids = expandRuns(catalogRuns());
    const std::vector<std::u16string> texts = syntheticTexts(ids, u'x');
    const std::vector<uint8_t> data = buildInstance(ids, texts);

    ASSERT_EQ(get32(data, 0), 245u);
    EXPECT_EQ(get32(data, 12), 2944u) << "the first block's entries follow the block array";
    // The blocks are those of blocks.inc, and each block's entries follow the previous block's.
    size_t offset = 2944, index = 0;
    for (size_t b = 0; b < 245; ++b) {
        const size_t at = 4 + 12 * b;
        EXPECT_EQ(get32(data, at), catalogRuns()[b].low) << "block " << b;
        EXPECT_EQ(get32(data, at + 4), catalogRuns()[b].high) << "block " << b;
        ASSERT_EQ(get32(data, at + 8), offset) << "block " << b;
        for (uint32_t id = catalogRuns()[b].low; id <= catalogRuns()[b].high; ++id, ++index) {
            EXPECT_EQ(get16(data, offset), entryLength(texts[index].size() + 2)) << "id " << id;
            EXPECT_EQ(get16(data, offset + 2), kUnicodeFlag) << "id " << id;
            offset += get16(data, offset);
        }
    }
    EXPECT_EQ(offset, data.size()) << "no bytes after the last entry";

    // "General\r\n", 9 units: 24 bytes, one NUL. "Security\r\n", 10 units: 28 bytes, two NULs.
    const std::vector<uint8_t> general = {24, 0, 1, 0, 'G', 0, 'e', 0, 'n', 0, 'e', 0, 'r', 0, 'a', 0, 'l', 0,
                                          '\r', 0, '\n', 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 2944, data.begin() + 2944 + 24), general);
    const size_t security = 2944 + 24 + entryLength(texts[1].size() + 2);
    EXPECT_EQ(get16(data, security), 28u);
    EXPECT_EQ(get32(data, security + 4 + 2 * 10), 0u) << "two NUL units after \"Security\\r\\n\"";

    std::u16string text;
    ASSERT_EQ(lookupText(data.data(), data.size(), 33001, text), Lookup::found);
    EXPECT_EQ(text.size(), 329u);
}

TEST(Layout, LanguagesShareBlocksAndDifferInOffsets) {
    const std::vector<uint32_t> ids = expandRuns(catalogRuns());
    const std::vector<uint8_t> english = buildInstance(ids, syntheticTexts(ids, u'x'));
    std::vector<std::u16string> longer = syntheticTexts(ids, u'\u00FC');
    longer[5] += u"more";
    const std::vector<uint8_t> other = buildInstance(ids, longer);
    for (size_t b = 0; b < 245; ++b) {
        EXPECT_EQ(get32(english, 4 + 12 * b), get32(other, 4 + 12 * b));
        EXPECT_EQ(get32(english, 8 + 12 * b), get32(other, 8 + 12 * b));
    }
    EXPECT_EQ(get32(other, 12), 2944u);
    EXPECT_EQ(get32(other, 24), get32(english, 24) + 8) << "4 units more in block 1 shift block 2 by 8 bytes";
}

TEST(Lookup, FindsEveryIdAndNoIdBetweenRuns) {
    const std::vector<uint32_t> ids = expandRuns(catalogRuns());
    const std::vector<std::u16string> texts = syntheticTexts(ids, u'\u65E5');
    const std::vector<uint8_t> data = buildInstance(ids, texts);
    std::u16string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(lookupText(data.data(), data.size(), ids[i], text), Lookup::found) << ids[i];
        ASSERT_EQ(text, texts[i] + u"\r\n") << ids[i];
    }
    for (uint32_t id : {0u, 43u, 32999u, 33022u, 35206u, 36000u, 65255u, 0x10000u, 0xFFFFFFFFu})
        EXPECT_EQ(lookupText(data.data(), data.size(), id, text), Lookup::noEntry) << id;
}

// A reader of a DLL's resource must not trust it: every truncation of an instance, and entries
// with a zero Length or without the Unicode flag, give malformed, never a wrong text or a read
// outside the data (the asan preset runs this too).
TEST(Lookup, RefusesMalformedInstances) {
    const std::vector<uint32_t> ids = {1, 2, 3, 10, 11, 20};
    const std::vector<std::u16string> texts = {u"a", u"bb", u"ccc", u"dddd", u"e", u"ffffff"};
    const std::vector<uint8_t> data = buildInstance(ids, texts);
    std::u16string text;
    for (size_t size = 0; size < data.size(); ++size) {
        const std::vector<uint8_t> cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
        for (size_t i = 0; i < ids.size(); ++i) {
            const Lookup result = lookupText(cut.data(), cut.size(), ids[i], text);
            if (result == Lookup::found) {
                EXPECT_EQ(text, texts[i] + u"\r\n") << "size " << size << " id " << ids[i];
            }
        }
        EXPECT_EQ(lookupText(cut.data(), cut.size(), 20, text), Lookup::malformed) << "size " << size;
    }
    std::vector<uint8_t> zeroLength = data;
    const size_t firstEntry = 4 + 12 * 3;
    zeroLength[firstEntry] = zeroLength[firstEntry + 1] = 0;
    EXPECT_EQ(lookupText(zeroLength.data(), zeroLength.size(), 2, text), Lookup::malformed);
    std::vector<uint8_t> ansi = data;
    ansi[firstEntry + 2] = 0;
    EXPECT_EQ(lookupText(ansi.data(), ansi.size(), 1, text), Lookup::malformed);
}

// windmc, the message compiler of the mingw binutils, builds the same bytes from a .mc file of
// the same texts: an independent check of the layout. The .mc has CR LF line ends, from which
// windmc takes each text's final CR LF.
TEST(Layout, EqualsWindmcOutputByteForByte) {
    if (std::string(CATALOG_WINDMC).empty()) GTEST_SKIP() << "x86_64-w64-mingw32-windmc is not installed";
    const std::vector<uint32_t> ids = {1, 2, 3, 10, 11, 33000, 64023};
    struct Language {
        const char* mcName;
        const char* bin;
        std::vector<std::string> texts;   // UTF-8
    };
    const std::vector<Language> languages = {
        {"L0409", "MSG00409.bin",
         {"General", "Security", "Database", "Open %1 in %2.", "%User%", "%1", "Scanning... %1 of %2 items [%3%%] completed."}},
        {"L0407", "MSG00407.bin",
         {"Allgemein", "Sicherheit", "Datenbank", "%2: %1 \xC3\xB6" "ffnen.", "%Benutzer%", "%1",
          "Durchsuchen... %1 von %2 [%3%%]."}},
        {"L0411", "MSG00411.bin",
         {"\xE5\x85\xA8\xE8\x88\xAC", "\xE3\x82\xBB\xE3\x82\xAD\xE3\x83\xA5\xE3\x83\xAA\xE3\x83\x86\xE3\x82\xA3",
          "DB", "%1 (%2)", "%\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC%", "%1", "%1/%2 [%3%%]"}},
    };
    const std::string dir = catalog_test::scratchDir("windmc");
    std::string mc = "LanguageNames=(L0409=0x0409:MSG00409)\r\nLanguageNames=(L0407=0x0407:MSG00407)\r\n"
                     "LanguageNames=(L0411=0x0411:MSG00411)\r\n";
    for (size_t i = 0; i < ids.size(); ++i) {
        mc += "MessageId=" + std::to_string(ids[i]) + "\r\n";
        for (const Language& language : languages)
            mc += std::string("Language=") + language.mcName + "\r\n" + language.texts[i] + "\r\n.\r\n";
    }
    catalog_test::writeText(dir + "/fixture.mc", mc);
    const catalog_test::Run windmc = catalog_test::run("cd " + dir + " && " + CATALOG_WINDMC + " -U -C 65001 fixture.mc");
    ASSERT_EQ(windmc.status, 0) << windmc.out << windmc.err;

    for (const Language& language : languages) {
        std::vector<Diagnostic> diagnostics;
        std::string file;
        for (size_t i = 0; i < ids.size(); ++i) file += std::to_string(ids[i]) + "\t" + language.texts[i] + "\n";
        const TextFile parsed = parseTextFile(language.bin, file, diagnostics);
        ASSERT_TRUE(diagnostics.empty()) << catalog_test::describe(diagnostics);
        std::vector<std::u16string> texts;
        for (const Entry& entry : parsed.entries) texts.push_back(entry.text);
        EXPECT_EQ(buildInstance(ids, texts), catalog_test::readBytes(dir + "/" + language.bin)) << language.bin;
    }
}

}  // namespace
