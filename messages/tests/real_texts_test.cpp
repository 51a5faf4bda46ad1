// The catalog's own tables and texts: the id list, the language table, and the checks and
// figures of the real text files.
#include "figures.h"
#include "gates.h"
#include "layout.h"
#include "support.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <set>

using namespace catalog;

namespace {

// Pins the size of the id list and its outer ends, then checks its shape. A run added, split or
// merged changes the counts here and in the figures test below.
TEST(IdList, HasTheCatalogsMaximalRuns) {
    const std::vector<IdRun>& runs = catalogRuns();
    ASSERT_EQ(runs.size(), 245u);
    const std::vector<uint32_t> ids = expandRuns(runs);
    EXPECT_EQ(ids.size(), 4219u);
    EXPECT_EQ(runs.front().low, 1u);
    EXPECT_EQ(runs.front().high, 42u);
    EXPECT_EQ(runs[1].low, 33000u);
    EXPECT_EQ(runs.back().high, 65254u);
    // Ascending, and no run touches the next: cutting the ids into runs gives the list back.
    const std::vector<IdRun> recut = runsOf(ids);
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(recut.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_LE(runs[i].low, runs[i].high) << "run " << i;
        if (i > 0) {
            // The gap must be at least one id. After a run that ends at 42 the next may start at
            // 44 but not at 43, since 43 would belong to the same run.
            EXPECT_GT(runs[i].low, runs[i - 1].high + 1) << "run " << i;
        }
        EXPECT_EQ(recut[i].low, runs[i].low);
        EXPECT_EQ(recut[i].high, runs[i].high);
    }
}

// insert reports a repeated tag, and the strict comparison rules out a repeated LANGID along with
// a wrong order.
TEST(LanguageTable, HasTwentyOneLanguagesInAscendingLangidOrder) {
    const std::vector<Language>& languages = catalogLanguages();
    ASSERT_EQ(languages.size(), 21u);
    std::set<std::string> tags;
    for (size_t i = 0; i < languages.size(); ++i) {
        EXPECT_TRUE(tags.insert(languages[i].tag).second) << languages[i].tag;
        if (i > 0) {
            EXPECT_LT(languages[i - 1].langid, languages[i].langid) << languages[i].tag;
        }
    }
    EXPECT_EQ(findLanguage("en-US")->langid, 0x0409);
    EXPECT_EQ(findLanguage("es-ES")->langid, 0x0C0A);
    EXPECT_EQ(findLanguage("zh-CN")->langid, 0x0804);
    // The explicit uint16_t selects the lookup by LANGID instead of the one by tag.
    EXPECT_STREQ(findLanguage(uint16_t{0x0404})->tag, "zh-TW");
    // A tag has to match as a whole; the language part alone finds nothing and gives null.
    EXPECT_EQ(findLanguage("en"), nullptr);
}

// The catalog is loaded once and shared, so tests only read it. If loading fails, SetUp fails each
// test with the diagnostics instead of letting it run on a partial catalog.
class RealTexts : public testing::Test {
protected:
    static void SetUpTestSuite() {
        catalog_ = new Catalog;
        ok_ = loadCatalog(CATALOG_TEXTS_DIR, expandRuns(catalogRuns()), *catalog_, *diagnostics_);
    }
    void SetUp() override { ASSERT_TRUE(ok_) << catalog_test::describe(*diagnostics_); }
    static Catalog* catalog_;
    static std::vector<Diagnostic>* diagnostics_;
    static bool ok_;
};
Catalog* RealTexts::catalog_ = nullptr;
// Exists before SetUpTestSuite, which passes it by reference to loadCatalog.
std::vector<Diagnostic>* RealTexts::diagnostics_ = new std::vector<Diagnostic>;
bool RealTexts::ok_ = false;

TEST_F(RealTexts, EnglishMeetsTheCatalogsFigures) {
    const Figures figures = computeFigures(*catalog_);
    EXPECT_EQ(figures.ids, 4219u);
    EXPECT_EQ(figures.blocks, 245u);
    const LanguageFigures* en = figures.find("en-US");
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->withMarkers, 1405u);
    // The index is the highest marker number in a text. Slots 1 to 9 add up to 1405, the count of
    // texts with markers; slot 0 stays 0, so texts without markers are not counted there.
    const std::array<size_t, 10> byHighest = {0, 952, 230, 86, 82, 29, 21, 2, 2, 1};
    EXPECT_EQ(en->byHighestMarker, byHighest);
    EXPECT_EQ(en->repeatedMarker, 10u);
    ASSERT_EQ(en->markerGaps.size(), 2u);
    // This text uses %1, %3 and %4 but not %2, as quoted in the next test.
    EXPECT_EQ(en->markerGaps[0], 61065u);
    EXPECT_EQ(en->percentEscapes, (std::vector<uint32_t>{64023, 64024}));
    EXPECT_EQ(en->passThrough, 52u);
    EXPECT_EQ(en->longestUnits, 329u);
    EXPECT_EQ(en->shortestUnits, 4u);
    // 329 units take 658 bytes. The four bytes of length and flags before the text and the
    // alignment to four bring the entry to 664.
    EXPECT_EQ(en->largestEntry, 664u);
}

TEST_F(RealTexts, EnglishQuotedTexts) {
    const LanguageTexts* en = catalog_->find("en-US");
    ASSERT_NE(en, nullptr);
    // ids and texts run in parallel, so the index of an id is the index of its text. An unknown id
    // gives a string that no expectation equals, and the failure shows it.
    const auto textOf = [&](uint32_t id) {
        for (size_t i = 0; i < catalog_->ids.size(); ++i)
            if (catalog_->ids[i] == id) return toUtf8(en->texts[i]);
        return std::string("(no id)");
    };
    EXPECT_EQ(textOf(1), "General");
    EXPECT_EQ(textOf(3), "Security");
    EXPECT_EQ(textOf(33000), "%1");
    EXPECT_EQ(textOf(33003), "Unable to open file %1.");
    EXPECT_EQ(textOf(61065), "Run on %1 day of the month, from year %3 to %4.");
    EXPECT_EQ(textOf(64023), "Scanning... %1 of %2 items [%3%%] completed.");
}

// Every language present passes every gate: English its spelling with the project's word list.
TEST_F(RealTexts, PassEveryGate) {
    std::vector<Diagnostic> diagnostics;
    EXPECT_TRUE(checkGates(*catalog_, {CATALOG_DICTIONARY_DIR, CATALOG_GLOSSARY, false}, diagnostics))
        << catalog_test::describe(diagnostics);
}

// The figures that hold for every translation; meaningful once translations exist.
TEST_F(RealTexts, TranslationsMeetTheCatalogsFigures) {
    const Figures figures = computeFigures(*catalog_);
    // English is itself one of the languages, so a count of one means English alone.
    if (figures.languages.size() == 1) GTEST_SKIP() << "no translation yet";
    for (const LanguageFigures& f : figures.languages) {
        if (f.tag == kEnglishTag) continue;
        EXPECT_EQ(f.passThrough, 52u) << f.tag;
        // A range, because some words are rightly the same in both languages. Too few equal texts
        // point to changed data, too many to texts left untranslated.
        EXPECT_GE(f.equalToEnglish.all, 139u) << f.tag;
        EXPECT_LE(f.equalToEnglish.all, 249u) << f.tag;
        EXPECT_GE(f.equalToEnglish.categories, 4u) << f.tag;
        EXPECT_LE(f.equalToEnglish.categories, 25u) << f.tag;
        // Follows from the limit of 425 units: 850 bytes of text, four of header, aligned to 856.
        EXPECT_LE(f.largestEntry, 856u) << f.tag;
    }
}

}  // namespace
