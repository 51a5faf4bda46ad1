// The rules of the text files: every fault is refused with its file, line and reason, and
// nothing else is refused.
#include "figures.h"
#include "support.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace catalog;
using catalog_test::describe;

namespace {

// A short list that stands in for the real one, so that a fixture can be a complete file in three
// lines.
const std::vector<uint32_t> kIds = {1, 2, 3};
const std::string kEnglish = "1\tGeneral\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n";

// Parses and checks one file against kIds; a translation is checked against kEnglish.
std::vector<Diagnostic> checkFile(const std::string& content, bool translation) {
    std::vector<Diagnostic> diagnostics;
    std::vector<Diagnostic> englishDiagnostics;
    // English is parsed into its own list, so a mistake in kEnglish shows up as such and does not
    // add to the count of the file under test.
    const TextFile english = parseTextFile("en-US.txt", kEnglish, englishDiagnostics);
    EXPECT_TRUE(englishDiagnostics.empty()) << describe(englishDiagnostics);
    const TextFile file = parseTextFile(translation ? "de-DE.txt" : "en-US.txt", content, diagnostics);
    // Parsing and both checks append to the same list. That is what lets a test see whether one
    // fault is reported a second time by a later check.
    checkIds(file, kIds, diagnostics);
    checkTexts(file, translation ? &english : nullptr, diagnostics);
    return diagnostics;
}

// One row of the table below: a file with a single fault and the place and reason expected for it.
// Lines and columns are 1-based. A fault of the text as a whole, such as its length or its set of
// markers, is placed at column 3 in these rows, where the text starts behind a one-digit id and
// the TAB.
struct Refusal {
    const char* name;
    bool translation;
    std::string content;
    // 0 when the fault belongs to the file as a whole, as for a last line without LF.
    size_t line;
    size_t column;        // 0: the line as a whole
    const char* reason;   // a part of the reason
};

// Names the row in test names and failure messages.
void PrintTo(const Refusal& row, std::ostream* out) { *out << row.name; }

// Each row becomes a test of its own, so one wrong rule does not hide the results of the others.
class RefusedFile : public testing::TestWithParam<Refusal> {};

// Each fixture breaks one rule once, and must give exactly one diagnostic: no rule may cascade
// into reports of lines that are right.
TEST_P(RefusedFile, GivesOneDiagnosticWithPlaceAndReason) {
    const Refusal& c = GetParam();
    const std::vector<Diagnostic> diagnostics = checkFile(c.content, c.translation);
    // Fatal, because the lines below read the first diagnostic. The list is printed so that a
    // cascade can be seen at once.
    ASSERT_EQ(diagnostics.size(), 1u) << describe(diagnostics);
    EXPECT_EQ(diagnostics[0].file, c.translation ? "de-DE.txt" : "en-US.txt");
    EXPECT_EQ(diagnostics[0].line, c.line) << describe(diagnostics);
    EXPECT_EQ(diagnostics[0].column, c.column) << describe(diagnostics);
    EXPECT_NE(diagnostics[0].reason.find(c.reason), std::string::npos) << describe(diagnostics);
}

// Each is one letter over its limit once CR LF is counted: 328 letters make 330 units against 329
// for English, and 424 make 426 against 425 for a translation.
const std::string k328(328, 'a');
const std::string k424(424, 'a');

// A translated category name with one character in it, at column 7.
Refusal character(const char* name, const std::string& utf8, const char* reason) {
    // The id, the TAB and "Allg" fill columns 1 to 6, so the character is at 7 however many bytes
    // it takes. The file is a translation because the English file gets a different reason for
    // such characters: not printable ASCII.
    return Refusal{name, true, "1\tAllg" + utf8 + "emein\n2\tIn %2 %1.\n3\tFertig.\n", 1, 7, reason};
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedFile,
    testing::Values(
        // The ids against the id list.
        Refusal{"IdMissing", false, "1\tGeneral\n3\tDone: 100%%.\n", 2, 0, "id 2 missing"},
        Refusal{"IdsMissingAtEnd", false, "1\tGeneral\n", 2, 0, "2 ids missing: 2 to 3"},
        Refusal{"IdExtra", false, kEnglish + "4\tMore\n", 4, 1, "id 4 is not in the catalog's id list"},
        Refusal{"IdRepeated", false, "1\tGeneral\n2\tOpen %1 in %2.\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 3, 1,
                "id 2 repeated (first on line 2)"},
        Refusal{"IdOutOfOrder", false, "1\tGeneral\n3\tDone: 100%%.\n2\tOpen %1 in %2.\n", 3, 1, "id 2 out of order"},
        Refusal{"IdWithLeadingZero", false, "1\tGeneral\n02\tOpen %1 in %2.\n3\tDone: 100%%.\n", 2, 1, "'02'"},
        Refusal{"IdNotANumber", true, "1\tAllgemein\nzwei\tIn %2 %1.\n3\tFertig.\n", 2, 1, "'zwei'"},
        Refusal{"IdAbove65535", false, kEnglish + "65536\tMore\n", 4, 1, "'65536'"},
        // The line structure. CR LF line ends are one fault of the file, however many lines.
        Refusal{"ByteOrderMark", false, "\xEF\xBB\xBF" + kEnglish, 1, 1, "byte-order mark"},
        Refusal{"CrAtOneLineEnd", false, "1\tGeneral\r\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, 10,
                "CR at the line end"},
        Refusal{"CrLfFile", true, "1\tAllgemein\r\n2\tIn %2 %1.\r\n3\tFertig.\r\n", 1, 12,
                "CR LF line ends on 3 lines, from this one on"},
        Refusal{"LineWithoutTab", false, "1 General\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, 0, "no TAB"},
        Refusal{"LastLineWithoutTab", false, "1\tGeneral\n2\tOpen %1 in %2.\n3 Done: 100%%.\n", 3, 0, "no TAB"},
        Refusal{"EmptyLine", false, "1\tGeneral\n\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 2, 0, "empty line"},
        Refusal{"LastLineWithoutLf", false, "1\tGeneral\n2\tOpen %1 in %2.\n3\tDone: 100%%.", 0, 0,
                "does not end in LF"},
        // Characters; columns count characters, not bytes.
        Refusal{"TabInText", true, "1\tAllgemein\n2\t\xC3\x96" "ffne\t%1 in %2.\n3\tFertig.\n", 2, 8, "tab in the text"},
        Refusal{"ControlCharacter", true, "1\tAllg\x01mein\n2\tIn %2 %1.\n3\tFertig.\n", 1, 7, "control character U+0001"},
        Refusal{"C1ControlCharacter", true, "1\tAllg\xC2\x85mein\n2\tIn %2 %1.\n3\tFertig.\n", 1, 7,
                "control character U+0085"},
        Refusal{"OutsideBmp", true, "1\t\xC3\x9C" "bersicht \xF0\x9F\x98\x80\n2\tIn %2 %1.\n3\tFertig.\n", 1, 13,
                "U+1F600 outside"},
        Refusal{"InvalidUtf8", true, "1\t\xC3\x9C" "bersicht \xC3\x28\n2\tIn %2 %1.\n3\tFertig.\n", 1, 13, "invalid UTF-8"},
        Refusal{"OverlongUtf8", true, "1\tAllgemein \xC0\xAF\n2\tIn %2 %1.\n3\tFertig.\n", 1, 13, "invalid UTF-8"},
        Refusal{"EncodedSurrogate", true, "1\tAllgemein \xED\xA0\x80\n2\tIn %2 %1.\n3\tFertig.\n", 1, 13, "invalid UTF-8"},
        Refusal{"TruncatedUtf8", true, "1\tAllgemein \xE2\x82\n2\tIn %2 %1.\n3\tFertig.\n", 1, 13, "invalid UTF-8"},
        Refusal{"EnglishNotAscii", false, "1\tG\xC3\xA9n\xC3\xA9ral\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, 4,
                "U+00E9, which is not printable ASCII"},
        Refusal{"EnglishNoBreakSpace", false, "1\tGeneral\n2\tOpen %1 in\xC2\xA0%2.\n3\tDone: 100%%.\n", 2, 13,
                "U+00A0, which is not printable ASCII"},
        // Invisible and separator characters, and spaces other than the blank and the no-break spaces.
        character("LineSeparator", "\xE2\x80\xA8", "separator U+2028"),
        character("ParagraphSeparator", "\xE2\x80\xA9", "separator U+2029"),
        character("ZeroWidthSpace", "\xE2\x80\x8B", "invisible format character U+200B"),
        character("ZeroWidthNoBreakSpace", "\xEF\xBB\xBF", "invisible format character U+FEFF"),
        character("SoftHyphen", "\xC2\xAD", "invisible format character U+00AD"),
        character("RightToLeftMark", "\xE2\x80\x8F", "invisible format character U+200F"),
        character("NoncharacterFFFE", "\xEF\xBF\xBE", "noncharacter U+FFFE"),
        character("NoncharacterFFFF", "\xEF\xBF\xBF", "noncharacter U+FFFF"),
        character("NoncharacterFDD0", "\xEF\xB7\x90", "noncharacter U+FDD0"),
        character("PrivateUse", "\xEE\x80\x80", "private-use character U+E000"),
        character("ThinSpace", "\xE2\x80\x89", "space U+2009"),
        character("IdeographicSpace", "\xE3\x80\x80", "space U+3000"),
        // Lengths, CR LF included: English 4 to 329 units, translations 3 to 425.
        Refusal{"EnglishTooShort", false, "1\tG\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, 3, "3 UTF-16 units"},
        Refusal{"EnglishTooLong", false, "1\t" + k328 + "\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, 3,
                "330 UTF-16 units"},
        Refusal{"TranslationEmpty", true, "1\t\n2\tIn %2 %1.\n3\tFertig.\n", 1, 3, "2 UTF-16 units"},
        Refusal{"TranslationTooLong", true, "1\t" + k424 + "\n2\tIn %2 %1.\n3\tFertig.\n", 1, 3, "426 UTF-16 units"},
        // Markers: the same numbers as the English text.
        Refusal{"MarkerDropped", true, "1\tAllgemein\n2\t%1 \xC3\xB6" "ffnen.\n3\tFertig.\n", 2, 3,
                "markers %1 differ from the English text's (%1 %2)"},
        Refusal{"MarkerRenumbered", true, "1\tAllgemein\n2\tIn %3 %1.\n3\tFertig.\n", 2, 3, "markers %1 %3 differ"},
        Refusal{"MarkerAdded", true, "1\tAllgemein %1\n2\tIn %2 %1.\n3\tFertig.\n", 1, 3, "markers %1 differ"},
        Refusal{"PercentEscapeNotMarker", true, "1\tAllgemein\n2\tIn %%2 %1.\n3\tFertig.\n", 2, 3, "markers %1 differ"},
        // FormatMessageW reads an argument by the marker's printf format: a translation keeps it.
        Refusal{"PrintfFormatAdded", true, "1\tAllgemein\n2\tIn %2 %1!d!.\n3\tFertig.\n", 2, 3,
                "marker %1 has another printf format than in the English text (none)"},
        Refusal{"PrintfFormatOnOneOccurrence", true, "1\tAllgemein\n2\tIn %2 %1 %1!s!.\n3\tFertig.\n", 2, 3,
                "marker %1 has another printf format"},
        // Every '%' is part of a marker, "%%" or a placeholder; FormatMessageW would drop the others.
        Refusal{"BrokenPercentEscape", true, "1\tAllgemein\n2\tIn %2 [%1%].\n3\tFertig.\n", 2, 12,
                "'%' that is not part of a marker (%1), \"%%\" or a placeholder (%Word%)"},
        Refusal{"PercentBeforeBlank", true, "1\tAllgemein\n2\tIn %2 %1.\n3\tFertig zu 100 % .\n", 3, 17,
                "'%' that is not part of a marker"},
        Refusal{"PercentAtTheEnd", true, "1\tAllgemein\n2\tIn %2 %1.\n3\tFertig: 100%\n", 3, 14,
                "'%' at the end of the text"},
        Refusal{"PlaceholderBeforeDigit", true, "1\tAllgemein\n2\t%Datei%1 in %2.\n3\tFertig.\n", 2, 3,
                "'%' that is not part of a marker"},
        Refusal{"FormatNeverCloses", true, "1\tAllgemein\n2\tIn %2 %1!s.\n3\tFertig.\n", 2, 9,
                "marker %1 opens a format with '!' that never closes"},
        Refusal{"FormatNotPrintf", true, "1\tAllgemein\n2\tIn %2 %1!q!.\n3\tFertig.\n", 2, 9,
                "marker %1 has no printf format"},
        Refusal{"NewlineEscape", true, "1\tAll%ngemein\n2\tIn %2 %1.\n3\tFertig.\n", 1, 6, "escape %n"},
        Refusal{"TerminatingEscape", false, "1\tGeneral%0\n2\tOpen %1 in %2.\n3\tDone: 100%%.\n", 1, 10, "%0"},
        Refusal{"MarkerAboveNine", false, "1\tGeneral\n2\tOpen %1 in %2 %10.\n3\tDone: 100%%.\n", 2, 17,
                "%10 above %9"}),
    [](const testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

// Data that is not language: the pass-through "%1" and the time-zone definitions (even ids from
// 46000) stay as in English; the display names at the odd ids are translated.
TEST(TextFile, DataStaysAsInEnglish) {
    // Uses its own ids, because kIds holds neither a pass-through nor a time-zone id.
    const std::vector<uint32_t> ids = {33000, 46000, 46001};
    std::vector<Diagnostic> diagnostics;
    const TextFile english = parseTextFile(
        "en-US.txt", "33000\t%1\n46000\tGreenwich Standard Time,0\n46001\t(GMT, No DST) Casablanca\n", diagnostics);
    // The data is unchanged and only the display name at 46001 is translated, which must give no
    // diagnostic.
    const TextFile kept = parseTextFile(
        "de-DE.txt", "33000\t%1\n46000\tGreenwich Standard Time,0\n46001\t(GMT, ohne Sommerzeit) Casablanca\n",
        diagnostics);
    checkTexts(kept, &english, diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << describe(diagnostics);

    // The added full stop leaves the marker as it was, so only the rule for pass-through texts can
    // catch it. The zone name at 46000 is translated and must be refused, while the new display
    // name at 46001 must not.
    const TextFile changed = parseTextFile(
        "de-DE.txt", "33000\t%1.\n46000\tGreenwich-Normalzeit,0\n46001\t(GMT) Casablanca\n", diagnostics);
    checkIds(changed, ids, diagnostics);
    checkTexts(changed, &english, diagnostics);
    // The list was found empty above, so both entries come from the changed file.
    ASSERT_EQ(diagnostics.size(), 2u) << describe(diagnostics);
    EXPECT_EQ(diagnostics[0].line, 1u);
    EXPECT_NE(diagnostics[0].reason.find("\"%1\" stays as in English"), std::string::npos);
    EXPECT_EQ(diagnostics[1].line, 2u);
    EXPECT_NE(diagnostics[1].reason.find("time-zone definition stays as in English"), std::string::npos);
}

// The reason is compared in full and the count is one: an empty file must not also be reported for
// a missing LF at its end.
TEST(TextFile, EmptyFileIsRefusedOnce) {
    std::vector<Diagnostic> diagnostics;
    parseTextFile("en-US.txt", "", diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].reason, "the file is empty");
}

// What the rules allow at their edges.
TEST(TextFile, AcceptsTheEdgesOfTheRules) {
    // The longest texts allowed: with CR LF, 327 letters make 329 units for English and 423 make
    // 425 for a translation.
    const std::string k327(327, 'a');
    const std::string k423(423, 'a');
    // Each row is complete and correct against kIds. The shortest texts are "Ge" with 4 units and
    // "A" with 3, CR LF included. Markers are compared as a set of numbers, so %2, %1, %1 matches
    // %1, %2. Placeholder words and "%%" are not compared with English: one may be translated and
    // the other left out. U+FFFD and U+FFFC are allowed, although the two code points just above
    // them, U+FFFE and U+FFFF, are refused as noncharacters.
    struct {
        const char* name;
        bool translation;
        std::string content;
    } const cases[] = {
        {"English at 4 and 329 units", false, "1\tGe\n2\tOpen %1 in %2.\n3\t" + k327 + "\n"},
        {"translation at 3 and 425 units", true, "1\tA\n2\tIn %2 %1.\n3\t" + k423 + "\n"},
        {"markers reordered and repeated", true, "1\tAllgemein\n2\t%2: %1 \xC3\xB6" "ffnen (%1).\n3\tFertig.\n"},
        {"placeholder and printf formats", false, "1\t%User%\n2\t%1!s! in %2!-8.3ls!\n3\tDone.\n"},
        {"a translated placeholder", true, "1\t%Benutzer%\n2\tIn %2 %1.\n3\t\xE5\xAE\x8C\xE4\xBA\x86\n"},
        {"a blank before \"%%\", and the no-break spaces", true,
         "1\tAllgemein\n2\tIn\xC2\xA0%2 %1.\n3\tFertig\xE2\x80\xAF: 100 %%.\n"},
        {"the highest BMP characters", true, "1\t\xEF\xBF\xBD\xEF\xBF\xBC\n2\t%1 %2\n3\tFertig.\n"},
    };
    // Goes through all rows even after a failure; the name in the message tells which one failed.
    for (const auto& c : cases) {
        const std::vector<Diagnostic> diagnostics = checkFile(c.content, c.translation);
        EXPECT_TRUE(diagnostics.empty()) << c.name << ":\n" << describe(diagnostics);
    }
}

TEST(TextFile, ReadsTextsAsUtf16WithoutLineEnd) {
    std::vector<Diagnostic> diagnostics;
    // Two Han characters of three bytes each, a blank and a marker: nine bytes that become five
    // UTF-16 units.
    const TextFile file = parseTextFile("ja-JP.txt", "1\t\xE5\xAE\x8C\xE4\xBA\x86 %1\n", diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << describe(diagnostics);
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].id, 1u);
    // The entry holds the text alone, without id, TAB or line end. The CR LF that the length
    // limits count is not stored here.
    EXPECT_EQ(file.entries[0].text, u"\u5B8C\u4E86 %1");
}

TEST(Markers, ScansNumbersEscapesAndRepeats) {
    // The markers come in the order 3, 1, 2, 1. The list gives each number once, in ascending
    // order, and the second %1 sets the repeated flag although it has a printf format and the
    // first has none. "%2%%" is marker 2 followed by an escaped percent sign, and %User% adds no
    // number.
    const Markers m = scanMarkers(u"%3 of %1 [%2%%] from %1!s!, %User%");
    EXPECT_EQ(markerList(m.numbers), "%1 %2 %3");
    EXPECT_EQ(m.highest, 3);
    EXPECT_TRUE(m.repeated);
    EXPECT_TRUE(m.percentEscape);
    // The placeholder and the format are both well formed, so neither counts as a stray percent
    // sign.
    EXPECT_TRUE(m.problems.empty());
    // "%%1" is a literal percent sign and a 1, not a marker.
    EXPECT_EQ(scanMarkers(u"100%%1").highest, 0);
}

// What the word checks see of a text: markers and percent signs blanked, a placeholder's word kept.
TEST(Markers, BlanksMarkersButKeepsPlaceholderWords) {
    // Each blanked character becomes one blank, so the length and the position of every word stay
    // the same. "%1!s!" turns into five blanks and "%2%%" into four. Of the placeholder only the
    // two percent signs go, which leaves its word to be checked.
    EXPECT_EQ(blankMarkers(u"%1!s! [%2%%] %User% x"), u"      [    ]  User  x");
}

// Directory level: which files make up the catalog.
class CatalogDir : public testing::Test {
protected:
    // Named after the running test, so that tests of this fixture do not share a directory. It is
    // created together with the fixture object and is empty when the test body starts.
    std::string dir = catalog_test::scratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    std::vector<Diagnostic> diagnostics;
    Catalog catalog;
    // Loads with the short id list, so each file a test writes needs exactly the ids 1 to 3 to
    // pass.
    bool load() { return loadCatalog(dir, kIds, catalog, diagnostics); }
};

TEST_F(CatalogDir, HoldsTheLanguagesWithFilesInLangidOrder) {
    // The files are written in another order than the expected one, so creation order cannot pass
    // for LANGID order. The German file keeps the English text for id 3, which the counts at the
    // end rely on.
    catalog_test::writeText(dir + "/ja-JP.txt", "1\tA\n2\t%2 %1\n3\tB\n");
    catalog_test::writeText(dir + "/en-US.txt", kEnglish);
    catalog_test::writeText(dir + "/de-DE.txt", "1\tAllgemein\n2\tIn %2 %1.\n3\tDone: 100%%.\n");
    ASSERT_TRUE(load()) << describe(diagnostics);
    ASSERT_EQ(catalog.languages.size(), 3u);
    EXPECT_STREQ(catalog.languages[0].language.tag, "de-DE");
    EXPECT_STREQ(catalog.languages[1].language.tag, "en-US");
    EXPECT_STREQ(catalog.languages[2].language.tag, "ja-JP");
    // Texts are indexed by the position of the id in the list, so index 1 is id 2.
    EXPECT_EQ(catalog.languages[0].texts[1], u"In %2 %1.");

    // Equal-to-English counts: of all ids, and of the categories (ids below 33000) alone.
    const Figures figures = computeFigures(catalog);
    // Only id 3 is the same in both languages. It lies below 33000, so it counts in both figures.
    EXPECT_EQ(figures.find("de-DE")->equalToEnglish.all, 1u);
    EXPECT_EQ(figures.find("de-DE")->equalToEnglish.categories, 1u);
}

// Every file of the directory is <tag>.txt: another name is refused, never left out.
TEST_F(CatalogDir, RefusesAFileThatIsNoLanguage) {
    // Names that come close to a valid one: no region, another case, an underscore, a further
    // suffix, another extension. The trailing slash in the last row is a mark for the loop below
    // to create a directory of that name; the expected reason shows it without the slash.
    struct {
        const char* name;
        const char* reason;   // a part of it
    } const cases[] = {
        {"de.txt", "'de.txt' is not the text file of a language"},
        {"ja-JP.TXT", "'ja-JP.TXT' is not the text file of a language: the files are named <tag>.txt for a tag of "
                      "languages.inc (ja-JP.txt?)"},
        {"ja_JP.txt", "'ja_JP.txt' is not the text file"},
        {"de-DE.txt.bak", "'de-DE.txt.bak' is not the text file"},
        {"notes.md", "'notes.md' is not the text file"},
        {"fr-FR.txt/", "'fr-FR.txt' is not the text file of a language: it is not a regular file"},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        // Each case gets its own directory, since files left from an earlier case would add
        // diagnostics. Cutting at the slash leaves a name without one whole, because find then
        // gives npos and substr takes everything.
        const std::string caseDir = catalog_test::scratchDir("misnamed-" + name.substr(0, name.find('/')));
        // A valid English file stands beside the odd one, so the name or kind of that entry is the
        // only possible fault.
        catalog_test::writeText(caseDir + "/en-US.txt", kEnglish);
        if (name.back() == '/')
            std::filesystem::create_directories(caseDir + "/" + name);
        else
            catalog_test::writeText(caseDir + "/" + name, kEnglish);
        // The list is a member shared by all cases; cleared, its count belongs to this case alone.
        diagnostics.clear();
        EXPECT_FALSE(loadCatalog(caseDir, kIds, catalog, diagnostics)) << c.name;
        ASSERT_EQ(diagnostics.size(), 1u) << describe(diagnostics);
        // The diagnostic names the full path of the entry, again without the slash.
        EXPECT_EQ(diagnostics[0].file, caseDir + "/" + name.substr(0, name.find('/'))) << c.name;
        EXPECT_NE(diagnostics[0].reason.find(c.reason), std::string::npos) << describe(diagnostics);
    }
}

// Hidden files are an editor's or version control's, never texts.
TEST_F(CatalogDir, LeavesHiddenFilesAlone) {
    catalog_test::writeText(dir + "/en-US.txt", kEnglish);
    // The content would break the line rules if it were read, so a successful load shows that the
    // file was skipped.
    catalog_test::writeText(dir + "/.en-US.txt.swp", "not a text file");
    ASSERT_TRUE(load()) << describe(diagnostics);
    EXPECT_EQ(catalog.languages.size(), 1u);
}

TEST_F(CatalogDir, RefusesTranslationsWithoutEnglish) {
    // The content is well formed, so the single diagnostic has to be about the absent English
    // file, and its path must name that file.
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
    // German comes first because its LANGID 0x0407 is below 0x0409 for English, although English
    // is the file the other is checked against.
    EXPECT_NE(diagnostics[0].file.find("de-DE.txt"), std::string::npos);
    EXPECT_EQ(diagnostics[0].line, 1u);
    EXPECT_EQ(diagnostics[1].line, 2u);
    EXPECT_NE(diagnostics[2].file.find("en-US.txt"), std::string::npos);
    EXPECT_EQ(diagnostics[2].line, 3u);
}

}  // namespace
