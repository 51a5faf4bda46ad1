// The rules of the text files: every fault is refused with its file, line and reason, and
// nothing else is refused.
#include "figures.h"
#include "support.h"
#include "textfile.h"

#include <gtest/gtest.h>

using namespace catalog;
using catalog_test::describe;

namespace {

const std::vector<uint32_t> kIds = {1, 2, 3};
const std::string kEnglish = "1\tGeneral\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n";

// Parses and checks one file against kIds; a translation is checked against kEnglish.
std::vector<Diagnostic> checkFile(const std::string& content, bool translation) {
    std::vector<Diagnostic> diagnostics;
    std::vector<Diagnostic> englishDiagnostics;
    const TextFile english = parseTextFile("en-US.txt", kEnglish, englishDiagnostics);
    EXPECT_TRUE(englishDiagnostics.empty()) << describe(englishDiagnostics);
    const TextFile file = parseTextFile(translation ? "de-DE.txt" : "en-US.txt", content, diagnostics);
    checkIds(file, kIds, diagnostics);
    checkTexts(file, translation ? &english : nullptr, diagnostics);
    return diagnostics;
}

struct Refusal {
    const char* name;
    bool translation;
    std::string content;
    size_t line;
    const char* reason;   // a part of the reason
};

// Names the row in test names and failure messages.
void PrintTo(const Refusal& row, std::ostream* out) { *out << row.name; }

class RefusedFile : public testing::TestWithParam<Refusal> {};

// Each fixture breaks one rule once, and must give exactly one diagnostic: no rule may cascade
// into reports of lines that are right.
TEST_P(RefusedFile, GivesOneDiagnosticWithLineAndReason) {
    const Refusal& c = GetParam();
    const std::vector<Diagnostic> diagnostics = checkFile(c.content, c.translation);
    ASSERT_EQ(diagnostics.size(), 1u) << describe(diagnostics);
    EXPECT_EQ(diagnostics[0].file, c.translation ? "de-DE.txt" : "en-US.txt");
    EXPECT_EQ(diagnostics[0].line, c.line) << describe(diagnostics);
    EXPECT_NE(diagnostics[0].reason.find(c.reason), std::string::npos) << describe(diagnostics);
}

const std::string k328(328, 'a');
const std::string k424(424, 'a');

INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedFile,
    testing::Values(
        // The ids against the id list.
        Refusal{"IdMissing", false, "1\tGeneral\n3\tDone: 100%%.\n", 2, "id 2 missing"},
        Refusal{"IdsMissingAtEnd", false, "1\tGeneral\n", 2, "2 ids missing: 2 to 3"},
        Refusal{"IdExtra", false, kEnglish + "4\tMore\n", 4, "id 4 is not in the catalog's id list"},
        Refusal{"IdRepeated", false, "1\tGeneral\n2\tOpen %1 in %2.\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 3,
                "id 2 repeated (first on line 2)"},
        Refusal{"IdOutOfOrder", false, "1\tGeneral\n3\tDone: 100%%.\n2\tOpen %1 in %2.\n", 3, "id 2 out of order"},
        Refusal{"IdWithLeadingZero", false, "1\tGeneral\n02\tOpen %1 in %2.\n3\tDone: 100%%.\n", 2, "'02'"},
        Refusal{"IdNotANumber", true, "1\tAllgemein\nzwei\tIn %2 %1.\n3\tFertig.\n", 2, "'zwei'"},
        Refusal{"IdAbove65535", false, kEnglish + "65536\tMore\n", 4, "'65536'"},
        // The line structure.
        Refusal{"ByteOrderMark", false, "\xEF\xBB\xBF" + kEnglish, 1, "byte-order mark"},
        Refusal{"CrLfLineEnd", false, "1\tGeneral\r\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, "CR at the line end"},
        Refusal{"LineWithoutTab", false, "1 General\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, "no TAB"},
        Refusal{"LastLineWithoutTab", false, "1\tGeneral\n2\tOpen %1 in %2.\n3 Done: 100%%.\n", 3, "no TAB"},
        Refusal{"EmptyLine", false, "1\tGeneral\n\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 2, "empty line"},
        Refusal{"LastLineWithoutLf", false, "1\tGeneral\n2\tOpen %1 in %2.\n3\tDone: 100%%.", 0, "does not end in LF"},
        // Characters.
        Refusal{"TabInText", true, "1\tAllgemein\n2\t\xC3\x96" "ffne\t%1 in %2.\n3\tFertig.\n", 2, "tab in the text"},
        Refusal{"ControlCharacter", true, "1\tAllg\x01mein\n2\tIn %2 %1.\n3\tFertig.\n", 1, "control character U+0001"},
        Refusal{"C1ControlCharacter", true, "1\tAllg\xC2\x85mein\n2\tIn %2 %1.\n3\tFertig.\n", 1,
                "control character U+0085"},
        Refusal{"OutsideBmp", true, "1\tAllgemein \xF0\x9F\x98\x80\n2\tIn %2 %1.\n3\tFertig.\n", 1, "U+1F600 outside"},
        Refusal{"InvalidUtf8", true, "1\tAllgemein \xC3\x28\n2\tIn %2 %1.\n3\tFertig.\n", 1, "invalid UTF-8 at column 13"},
        Refusal{"OverlongUtf8", true, "1\tAllgemein \xC0\xAF\n2\tIn %2 %1.\n3\tFertig.\n", 1, "invalid UTF-8"},
        Refusal{"EncodedSurrogate", true, "1\tAllgemein \xED\xA0\x80\n2\tIn %2 %1.\n3\tFertig.\n", 1, "invalid UTF-8"},
        Refusal{"TruncatedUtf8", true, "1\tAllgemein \xE2\x82\n2\tIn %2 %1.\n3\tFertig.\n", 1, "invalid UTF-8"},
        Refusal{"EnglishNotAscii", false, "1\tG\xC3\xA9n\xC3\xA9ral\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1,
                "U+00E9, which is not printable ASCII"},
        // Lengths, CR LF included: English 4 to 329 units, translations 3 to 425.
        Refusal{"EnglishTooShort", false, "1\tG\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, "3 UTF-16 units"},
        Refusal{"EnglishTooLong", false, "1\t" + k328 + "\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, "330 UTF-16 units"},
        Refusal{"TranslationEmpty", true, "1\t\n2\tIn %2 %1.\n3\tFertig.\n", 1, "2 UTF-16 units"},
        Refusal{"TranslationTooLong", true, "1\t" + k424 + "\n2\tIn %2 %1.\n3\tFertig.\n", 1, "426 UTF-16 units"},
        // Markers: the same numbers as the English text, and no escape the catalog does not use.
        Refusal{"MarkerDropped", true, "1\tAllgemein\n2\t%1 \xC3\xB6" "ffnen.\n3\tFertig.\n", 2,
                "markers %1 differ from the English text's (%1 %2)"},
        Refusal{"MarkerRenumbered", true, "1\tAllgemein\n2\tIn %3 %1.\n3\tFertig.\n", 2, "markers %1 %3 differ"},
        Refusal{"MarkerAdded", true, "1\tAllgemein %1\n2\tIn %2 %1.\n3\tFertig.\n", 1, "markers %1 differ"},
        Refusal{"PercentEscapeNotMarker", true, "1\tAllgemein\n2\tIn %%2 %1.\n3\tFertig.\n", 2, "markers %1 differ"},
        Refusal{"NewlineEscape", true, "1\t%nom%\n2\tIn %2 %1.\n3\tFertig.\n", 1, "escape %n"},
        Refusal{"TerminatingEscape", false, "1\tGeneral%0\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, "%0"},
        Refusal{"MarkerAboveNine", false, "1\tGeneral\n2\tOpen %1 in %2 %10.\n3\tDone: 100%%.\n", 2, "%10 above %9"}),
    [](const testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

// Data that is not language: the pass-through "%1" and the time-zone definitions (even ids from
// 46000) stay as in English; the display names at the odd ids are translated.
TEST(TextFile, DataStaysAsInEnglish) {
    const std::vector<uint32_t> ids = {33000, 46000, 46001};
    std::vector<Diagnostic> diagnostics;
    const TextFile english = parseTextFile(
        "en-US.txt", "33000\t%1\n46000\tGreenwich Standard Time,0\n46001\t(GMT, No DST) Casablanca\n", diagnostics);
    const TextFile kept = parseTextFile(
        "de-DE.txt", "33000\t%1\n46000\tGreenwich Standard Time,0\n46001\t(GMT, ohne Sommerzeit) Casablanca\n",
        diagnostics);
    checkTexts(kept, &english, diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << describe(diagnostics);

    const TextFile changed = parseTextFile(
        "de-DE.txt", "33000\t%1.\n46000\tGreenwich-Normalzeit,0\n46001\t(GMT) Casablanca\n", diagnostics);
    checkIds(changed, ids, diagnostics);
    checkTexts(changed, &english, diagnostics);
    ASSERT_EQ(diagnostics.size(), 2u) << describe(diagnostics);
    EXPECT_EQ(diagnostics[0].line, 1u);
    EXPECT_NE(diagnostics[0].reason.find("\"%1\" stays as in English"), std::string::npos);
    EXPECT_EQ(diagnostics[1].line, 2u);
    EXPECT_NE(diagnostics[1].reason.find("time-zone definition stays as in English"), std::string::npos);
}

TEST(TextFile, EmptyFileIsRefusedOnce) {
    std::vector<Diagnostic> diagnostics;
    parseTextFile("en-US.txt", "", diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].reason, "the file is empty");
}

// What the rules allow at their edges.
TEST(TextFile, AcceptsTheEdgesOfTheRules) {
    const std::string k327(327, 'a');
    const std::string k423(423, 'a');
    struct {
        const char* name;
        bool translation;
        std::string content;
    } const cases[] = {
        {"English at 4 and 329 units", false, "1\tGe\n2\tOpen %1 in %2.\n3\t" + k327 + "\n"},
        {"translation at 3 and 425 units", true, "1\tA\n2\tIn %2 %1.\n3\t" + k423 + "\n"},
        {"markers reordered and repeated", true, "1\tAllgemein\n2\t%2: %1 \xC3\xB6" "ffnen (%1).\n3\tFertig.\n"},
        {"percent words, formats and a final %", true, "1\t%Benutzer%\n2\t%1!s! in %2 100%\n3\t\xE5\xAE\x8C\xE4\xBA\x86\n"},
        {"the highest BMP characters", true, "1\t\xEF\xBF\xBD\xEF\xBF\xBC\n2\t%1 %2\n3\tFertig.\n"},
    };
    for (const auto& c : cases) {
        const std::vector<Diagnostic> diagnostics = checkFile(c.content, c.translation);
        EXPECT_TRUE(diagnostics.empty()) << c.name << ":\n" << describe(diagnostics);
    }
}

TEST(TextFile, ReadsTextsAsUtf16WithoutLineEnd) {
    std::vector<Diagnostic> diagnostics;
    const TextFile file = parseTextFile("ja-JP.txt", "1\t\xE5\xAE\x8C\xE4\xBA\x86 %1\n", diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << describe(diagnostics);
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].id, 1u);
    EXPECT_EQ(file.entries[0].text, u"\u5B8C\u4E86 %1");
}

TEST(Markers, ScansNumbersEscapesAndRepeats) {
    const Markers m = scanMarkers(u"%3 of %1 [%2%%] from %1!s!, %User%");
    EXPECT_EQ(markerList(m.numbers), "%1 %2 %3");
    EXPECT_EQ(m.highest, 3);
    EXPECT_TRUE(m.repeated);
    EXPECT_TRUE(m.percentEscape);
    EXPECT_TRUE(m.problems.empty());
    // "%%1" is a literal percent sign and a 1, not a marker.
    EXPECT_EQ(scanMarkers(u"100%%1").highest, 0);
}

// Directory level: which files make up the catalog.
class CatalogDir : public testing::Test {
protected:
    std::string dir = catalog_test::scratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    std::vector<Diagnostic> diagnostics;
    Catalog catalog;
    bool load() { return loadCatalog(dir, kIds, catalog, diagnostics); }
};

TEST_F(CatalogDir, HoldsTheLanguagesWithFilesInLangidOrder) {
    catalog_test::writeText(dir + "/ja-JP.txt", "1\tA\n2\t%2 %1\n3\tB\n");
    catalog_test::writeText(dir + "/en-US.txt", kEnglish);
    catalog_test::writeText(dir + "/de-DE.txt", "1\tAllgemein\n2\tIn %2 %1.\n3\tDone: 100%%.\n");
    catalog_test::writeText(dir + "/notes.md", "not a text file");
    ASSERT_TRUE(load()) << describe(diagnostics);
    ASSERT_EQ(catalog.languages.size(), 3u);
    EXPECT_STREQ(catalog.languages[0].language.tag, "de-DE");
    EXPECT_STREQ(catalog.languages[1].language.tag, "en-US");
    EXPECT_STREQ(catalog.languages[2].language.tag, "ja-JP");
    EXPECT_EQ(catalog.languages[0].texts[1], u"In %2 %1.");

    // Equal-to-English counts, split into categories (ids below 33000) and the other texts.
    const Figures figures = computeFigures(catalog);
    EXPECT_EQ(figures.find("de-DE")->textsEqualToEnglish + figures.find("de-DE")->categoriesEqualToEnglish, 1u);
    EXPECT_EQ(figures.find("de-DE")->categoriesEqualToEnglish, 1u);
}

TEST_F(CatalogDir, RefusesAFileThatIsNoLanguage) {
    catalog_test::writeText(dir + "/en-US.txt", kEnglish);
    catalog_test::writeText(dir + "/de.txt", kEnglish);
    ASSERT_FALSE(load());
    ASSERT_EQ(diagnostics.size(), 1u) << describe(diagnostics);
    EXPECT_NE(diagnostics[0].reason.find("'de' is not a language"), std::string::npos);
}

TEST_F(CatalogDir, RefusesTranslationsWithoutEnglish) {
    catalog_test::writeText(dir + "/de-DE.txt", kEnglish);
    ASSERT_FALSE(load());
    ASSERT_EQ(diagnostics.size(), 1u) << describe(diagnostics);
    EXPECT_NE(diagnostics[0].file.find("en-US.txt"), std::string::npos);
}

// Faults of English and of a translation are all reported, grouped by file, in line order.
TEST_F(CatalogDir, ReportsEveryFaultOfEveryFile) {
    catalog_test::writeText(dir + "/en-US.txt", "1\tGeneral\n2\tOpen %1 in %2.\n3\tDone\x01\n");
    catalog_test::writeText(dir + "/de-DE.txt", "1\tAllgemein\r\n2\tIn %1.\n3\tFertig.\n");
    ASSERT_FALSE(load());
    ASSERT_EQ(diagnostics.size(), 3u) << describe(diagnostics);
    EXPECT_NE(diagnostics[0].file.find("de-DE.txt"), std::string::npos);
    EXPECT_EQ(diagnostics[0].line, 1u);
    EXPECT_EQ(diagnostics[1].line, 2u);
    EXPECT_NE(diagnostics[2].file.find("en-US.txt"), std::string::npos);
    EXPECT_EQ(diagnostics[2].line, 3u);
}

}  // namespace
