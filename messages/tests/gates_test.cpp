// The gates on whole languages: texts equal to English, the script of each translation, the
// glossary's kept terms, spelling against the real dictionaries, and completeness.
#include "figures.h"
#include "gates.h"
#include "spelling.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace catalog;
using catalog_test::describe;

namespace {

// A catalog in memory: `ids`, English texts, and one translation per further entry of `texts`.
Catalog makeCatalog(const std::vector<uint32_t>& ids,
                    const std::vector<std::pair<const char*, std::vector<std::u16string>>>& texts) {
    // The first list member gives the directory name, and the languages start empty. No file is
    // read: the texts go straight into the catalog, so a test controls them without the parser
    // having a say.
    Catalog catalog{"texts", ids, {}};
    // A tag must be one that findLanguage knows, since its result is dereferenced at once. The
    // path built here, such as texts/ja-JP.txt, is what the expected messages start with, and the
    // n-th text of a list is reported as line n of that path.
    for (const auto& [tag, list] : texts)
        catalog.languages.push_back({*findLanguage(tag), std::string("texts/") + tag + ".txt", list});
    return catalog;
}

// Bad UTF-8 in a test's own literal is recorded as a failure that names the literal, but the test
// goes on with whatever text holds by then.
std::u16string u16(const std::string& utf8) {
    std::u16string text;
    EXPECT_TRUE(fromUtf8(utf8, text)) << utf8;
    return text;
}

// 42 category names and 300 other texts; a translation that keeps `categories` category names
// and `others` other texts as in English.
TEST(EqualToEnglish, BoundsOfAllIdsAndOfTheCategoryNames) {
    // The 42 low ids come first, so indexes 0 to 41 are category names and 42 to 341 are the other
    // texts. The choice of kept texts below relies on this order.
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 42; ++id) ids.push_back(id);
    for (uint32_t id = kFirstTextId; id < kFirstTextId + 300; ++id) ids.push_back(id);
    struct {
        size_t categories, others;
        bool refused;
    } const cases[] = {
        {4, 135, false},    // 139 in all
        {4, 134, true},     // 138
        {25, 224, false},   // 249
        {25, 225, true},    // 250
        {3, 140, true},     // 143 in all, but 3 category names
        {26, 120, true},    // 146 in all, but 26 category names
    };
    // Each bound is tried on both sides while the other figure stays within its range, so a
    // refusal can be put down to one bound. The last two rows have totals well inside 139 to 249
    // and fail on the category names alone.
    for (const auto& c : cases) {
        std::vector<std::u16string> english, translated;
        for (size_t i = 0; i < ids.size(); ++i) {
            // The id makes each English text different from the others, and the katakana text used
            // for the rest can't equal any of them. The number of equal texts is therefore exactly
            // categories + others.
            english.push_back(u"text " + u16(std::to_string(ids[i])));
            // For the row 4 + 135, indexes 0 to 3 and 42 to 176 keep their English text. The
            // subtraction is unsigned and is reached only for ids from kFirstTextId on, where i is
            // at least 42, so it can't wrap around.
            const bool kept = ids[i] < kFirstTextId ? i < c.categories : i - 42 < c.others;
            translated.push_back(kept ? english.back() : u"\u30C6\u30AD\u30B9\u30C8");
        }
        const Catalog catalog = makeCatalog(ids, {{"en-US", english}, {"ja-JP", translated}});
        std::vector<Diagnostic> diagnostics;
        checkEqualToEnglish(catalog, diagnostics);
        const std::string row = std::to_string(c.categories) + " + " + std::to_string(c.others);
        if (!c.refused) {
            EXPECT_TRUE(diagnostics.empty()) << row << ": " << describe(diagnostics);
            continue;
        }
        // One diagnostic is expected per language, not one per text. The assertion has to come
        // before diagnostics[0] is read, because an empty vector has no such element.
        ASSERT_EQ(diagnostics.size(), 1u) << row << ": " << describe(diagnostics);
        EXPECT_EQ(formatDiagnostic(diagnostics[0]),
                  "texts/ja-JP.txt: " + std::to_string(c.categories + c.others) + " texts equal their English text, " +
                      std::to_string(c.categories) +
                      " of them category names; a translation keeps 139 to 249 of all ids as in English, and 4 to "
                      "25 of the category names");
    }
}

TEST(Glossary, ReadsTheKeptTermsAndRefusesBrokenLines) {
    const std::string dir = catalog_test::scratchDir("glossary");
    catalog_test::writeText(dir + "/terms.txt",
                            "# term, decision, meaning\n"
                            "SMTP\tkeep\tthe mail protocol\n"
                            "report\ttranslate\ta document the product makes\n"
                            "\n"
                            "Tessaline\tkeep\tthe server product\n"
                            "Tessaline Connector\tkeep\tthe connector to it\n"
                            "a line without its fields\n"
                            "PDF\tmaybe\tthe format\n"
                            "SMTP\tkeep\tonce more\n"
                            "Job\tkeep\t\n");
    std::vector<Diagnostic> diagnostics;
    const Glossary glossary = readGlossary(dir + "/terms.txt", diagnostics);
    // The longer term stands first: 19 units, then 9, then 4. Tried in this order, "Tessaline
    // Connector" is met before the "Tessaline" it begins with. "report" is absent because its
    // decision is translate, and the second SMTP adds no second entry.
    EXPECT_EQ(glossary.kept, (std::vector<std::u16string>{u"Tessaline Connector", u"Tessaline", u"SMTP"}));
    ASSERT_EQ(diagnostics.size(), 4u) << describe(diagnostics);
    const std::pair<size_t, size_t> places[] = {{7, 0}, {8, 5}, {9, 1}, {10, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(diagnostics[i].line, places[i].first) << describe(diagnostics);
        EXPECT_EQ(diagnostics[i].column, places[i].second) << describe(diagnostics);
    }
    EXPECT_NE(diagnostics[1].reason.find("'maybe' is neither 'keep' nor 'translate'"), std::string::npos);
    EXPECT_NE(diagnostics[2].reason.find("'SMTP' is listed twice"), std::string::npos);

    // The four diagnostics from above would otherwise make the check for an empty list fail.
    diagnostics.clear();
    EXPECT_TRUE(readGlossary(dir + "/missing.txt", diagnostics).kept.empty());
    EXPECT_TRUE(diagnostics.empty()) << "a missing glossary keeps no term";
}

// A translated text needs a letter of its language's script, unless it is the English text or
// nothing but kept terms, markers, digits and punctuation.
TEST(Scripts, EveryTranslationHoldsItsScript) {
    // The glossary is filled by hand, longest term first as readGlossary returns it, so this test
    // doesn't depend on reading a file.
    Glossary glossary;
    glossary.kept = {u"Tessaline Connector", u"Tessaline", u"SMTP", u"PDF"};
    struct {
        const char* tag;
        const char* english;
        const char* translated;
        // Columns count within the whole line of the text file: "33001" and its tab take 1 to 6,
        // so a text starts at 7. In "%1: Server down" the marker, colon and blank take 7 to 10,
        // and the first letter that counts is the S at 11.
        size_t column;   // of the refusal; 0: accepted
    } const cases[] = {
        {"ru-RU", "The server %1 is down.", "\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80 %1 \xD0\xBD\xD0\xB5 "
                                            "\xD1\x80\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x82\xD0\xB0\xD0\xB5\xD1\x82.", 0},
        {"ru-RU", "The server %1 is down.", "Server %1 is down.", 7},
        {"ru-RU", "The server %1 is down.", "%1: Server down", 11},
        {"ru-RU", "SMTP server", "SMTP", 0},
        {"ru-RU", "Tessaline Connector", "Tessaline Connector (%1)", 0},
        {"ru-RU", "PDF file %1", "PDF, %1!s!, 2.0", 0},
        {"ru-RU", "Tessaline", "Tessalines", 7},   // a kept term counts as a whole word only
        {"ru-RU", "SMTP", "Smtp", 7},               // and as it is written
        {"ru-RU", "Version 2", "2.0", 0},           // no letters at all
        {"ja-JP", "Done", "\xE5\xAE\x8C\xE4\xBA\x86", 0},         // kanji
        {"ja-JP", "Done", "\xE3\x82\xAB\xE3\x83\x8A", 0},         // katakana
        {"ja-JP", "Done", "\xE3\x81\x8B\xE3\x81\xAA", 0},         // hiragana
        {"ja-JP", "Done", "Fertig", 7},
        {"zh-CN", "Done", "\xE5\xAE\x8C\xE6\x88\x90", 0},
        {"zh-CN", "Done", "\xE3\x81\x8B\xE3\x81\xAA", 7},         // kana is not Chinese
        {"zh-TW", "Done", "\xE5\xAE\x8C\xE6\x88\x90", 0},
        {"ko-KR", "Done", "\xEC\x99\x84\xEB\xA3\x8C", 0},
        {"ko-KR", "Done", "\xE5\xAE\x8C\xE4\xBA\x86", 7},
        {"th-TH", "Done", "\xE0\xB9\x80\xE0\xB8\xAA\xE0\xB8\xA3\xE0\xB9\x87\xE0\xB8\x88", 0},
        {"th-TH", "Done!", "Fertig!", 7},
        {"de-DE", "Done", "Fertig", 0},
        {"de-DE", "Done", "\xE5\xAE\x8C\xE4\xBA\x86", 7},
        {"de-DE", "Done", "Done", 0},   // equal to English
    };
    for (const auto& c : cases) {
        // A fresh catalog with one id for each row keeps rows from affecting each other, and it
        // fixes the expected line at 1.
        const Catalog catalog = makeCatalog({33001}, {{"en-US", {u16(c.english)}}, {c.tag, {u16(c.translated)}}});
        std::vector<Diagnostic> diagnostics;
        checkScripts(catalog, glossary, diagnostics);
        const std::string row = std::string(c.tag) + " \"" + c.translated + "\"";
        if (c.column == 0) {
            EXPECT_TRUE(diagnostics.empty()) << row << ": " << describe(diagnostics);
            continue;
        }
        ASSERT_EQ(diagnostics.size(), 1u) << row << ": " << describe(diagnostics);
        EXPECT_EQ(diagnostics[0].line, 1u) << row;
        EXPECT_EQ(diagnostics[0].column, c.column) << row;
        // The script's name is taken from the same rules that the gate works with, so the check
        // holds for each language without a second table of names here.
        EXPECT_NE(diagnostics[0].reason.find(std::string("without ") + scriptName(rulesOf(c.tag)->script)),
                  std::string::npos)
            << row << ": " << describe(diagnostics);
    }
}

// A language whose rules name no dictionary is passed over, but one without rules ends the test. A
// dictionary that can't be opened is a plain expectation, so a single run lists all that are
// missing.
TEST(Spelling, EveryPinnedDictionaryIsInstalled) {
    for (const Language& language : catalogLanguages()) {
        const LanguageRules* rules = rulesOf(language.tag);
        ASSERT_NE(rules, nullptr) << language.tag << " has no rules";
        if (rules->dictionary == nullptr) continue;
        std::string error;
        EXPECT_NE(Speller::open(rules->dictionary, rules->provider, error), nullptr) << language.tag << ": " << error;
    }
}

// Both the name and the provider have to match: en_US asked of voikko is refused too. The message
// tells a substitute on offer, as with de for de_AT, from nothing on offer, as with xx_YY.
TEST(Spelling, OnlyThePinnedDictionaryAnswers) {
    std::string error;
    EXPECT_EQ(Speller::open("de_AT", "hunspell", error), nullptr) << "enchant falls back to de";
    EXPECT_EQ(error, "the dictionary de_AT of hunspell is not installed (enchant offers de of hunspell)");
    EXPECT_EQ(Speller::open("en_US", "voikko", error), nullptr);
    EXPECT_EQ(Speller::open("xx_YY", "hunspell", error), nullptr);
    EXPECT_EQ(error, "the dictionary xx_YY of hunspell is not installed");
}

// The real dictionaries on a few texts of several languages, with a word list for English.
TEST(Spelling, WordsUnknownToDictionaryAndWordListAreRefusedOnce) {
    const std::string dir = catalog_test::scratchDir("spelling");
    catalog_test::writeText(dir + "/en-US.txt", "# names\nTessaline\nsubreport\n\nnot one word\n");
    // This entry lets "Orvanta" pass after both the straight and the typographic apostrophe, while
    // "Orvantaa" stays unknown. German, Finnish and Thai get no list, and that by itself must
    // bring no diagnostic.
    catalog_test::writeText(dir + "/fr-FR.txt", "Orvanta\n");
    const std::vector<uint32_t> ids = {33001, 33002, 33003, 33004, 33005, 33006};
    // Each language has six texts, one per id. "Tesaline" stands in English texts 4 and 5 and is
    // expected once, at its first place, with "(2 times)".
    const Catalog catalog = makeCatalog(
        ids, {{"en-US",
               {u"Unable to open the file %1.",
                u"Unabel to read %1!s! for %User%, x64 and 2024; don't retry.",   // markers and digits are no words
                u"The Tessaline-based e-mail of the sum-of-the-yeers report.",
                u"A Subreport of a subreport of Tesaline.",
                u"Tesaline and Tessaline.",
                u"Done; it dosen't."}},   // no elision in English: the word after the apostrophe does not decide
              {"de-DE",
               {u16("Die Datei %1 kann nicht ge\xC3\xB6" "ffnet werden."), u"Unable %1!s!.",
                u"Die Dattei %1.", u"Bericht.", u"Bericht.", u"Fertig."}},
              {"fi-FI", {u"Tiedostoa %1 ei voi avata.", u"%1!s!.", u"Tiedstoa %1.", u"Raportti.",
                         u"Raportti.", u"Valmis."}},
              // A text equal to English is English's to check (row 5); an elision is read with the
              // word after its apostrophe, which must be known itself (row 2).
              {"fr-FR", {u"Rapport.", u16("Le rapport d'Orvanta et l\xE2\x80\x99Orvanta, pas l'Orvantaa."),
                         u"Rapport.", u"Rapport.", u"Tesaline and Tessaline.", u"Fini."}},
              {"th-TH",   // written without blanks between words
               {u16("\xE0\xB9\x84\xE0\xB8\xA1\xE0\xB9\x88\xE0\xB8\xAA\xE0\xB8\xB2\xE0\xB8\xA1\xE0\xB8\xB2\xE0\xB8\xA3"
                    "\xE0\xB8\x96\xE0\xB9\x80\xE0\xB8\x9B\xE0\xB8\xB4\xE0\xB8\x94\xE0\xB9\x84\xE0\xB8\x9F\xE0\xB8\xA5"
                    "\xE0\xB9\x8C %1 \xE0\xB9\x84\xE0\xB8\x94\xE0\xB9\x89"),
                u"%1!s!", u"%1", u"%1", u"%1", u"%1"}}});
    std::vector<Diagnostic> diagnostics;
    checkSpelling(catalog, dir, diagnostics);
    // The languages were added as English, German, Finnish, French, but the expected lines are
    // ordered by path and then by line, so the comparison needs sorted diagnostics.
    sortDiagnostics(diagnostics, 0);
    // Columns count characters, not bytes: the typographic apostrophe before 'l'Orvantaa' takes
    // three bytes in UTF-8 but adds one to its column, 46.
    const std::vector<std::string> expected = {
        "texts/de-DE.txt:2:7: 'Unable' is not a word of de_DE",
        "texts/de-DE.txt:3:11: 'Dattei' is not a word of de_DE",
        "texts/en-US.txt:2:7: 'Unabel' is not a word of en_US",
        "texts/en-US.txt:3:52: 'yeers' is not a word of en_US",
        "texts/en-US.txt:4:37: 'Tesaline' is not a word of en_US (2 times)",
        "texts/en-US.txt:6:16: 'dosen't' is not a word of en_US",
        "texts/fi-FI.txt:3:7: 'Tiedstoa' is not a word of fi",
        "texts/fr-FR.txt:2:46: 'l'Orvantaa' is not a word of fr_FR",
    };
    std::string found;
    for (const Diagnostic& d : diagnostics) {
        const std::string line = formatDiagnostic(d);
        // The search for the colon starts at "is not a word", which skips the colons of path, line
        // and column, and cuts off what follows the word's verdict. The word list's message lacks
        // that phrase, so both searches give npos and the line is kept whole.
        found += line.substr(0, line.find(':', line.find("is not a word"))) + "\n";
    }
    std::string wanted;
    for (const std::string& line : expected) wanted += line + "\n";
    // The word list's line with blanks is refused in the list itself.
    wanted = dir + "/en-US.txt:5:4: a word list holds one word per line, without blanks\n" + wanted;
    // Comparing one joined string catches a missing line, an extra line and a wrong order alike.
    EXPECT_EQ(found, wanted) << describe(diagnostics);
}

// With English alone, 20 of the 21 languages are missing and each gets its own diagnostic. Adding
// the others to the same list must then leave nothing to report.
TEST(Completeness, DemandsEveryLanguage) {
    std::vector<std::pair<const char*, std::vector<std::u16string>>> texts = {{"en-US", {u"Done."}}};
    std::vector<Diagnostic> diagnostics;
    checkCompleteness(makeCatalog({33001}, texts), diagnostics);
    ASSERT_EQ(diagnostics.size(), 20u) << describe(diagnostics);
    EXPECT_EQ(formatDiagnostic(diagnostics[0]), "texts/zh-TW.txt: missing: the catalog is built with all 21 languages");

    for (const Language& language : catalogLanguages())
        if (language.tag != kEnglishTag) texts.push_back({language.tag, {u"Done."}});
    diagnostics.clear();
    checkCompleteness(makeCatalog({33001}, texts), diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << describe(diagnostics);
}

}  // namespace
