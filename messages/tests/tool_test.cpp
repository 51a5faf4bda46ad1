// The command line: refusals stop it with file:line:column: reason on stderr and status 1,
// show and figures print on stdout, usage errors give status 2, and --help and --version answer.
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>

using catalog_test::run;

namespace {

// Each test appends its arguments to this path, so every argument string needs a space in front.
const std::string kTool = CATALOG_TOOL_PATH;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Both commands run on the same fixture, so one expected diagnostic serves for the two. The column
// is where the text starts, not where the marker stands: "25" and the tab take columns 1 to 3,
// which gives 25:4.
TEST(Tool, CheckAndBuildRefuseAFaultyTranslation) {
    // Line 25 is id 25 ("Tessaline"); a marker where English has none.
    const std::string dir = catalog_test::fullCatalogFixture("refused", 25, "25\tTessaline %1");
    for (const std::string& command :
         {" check --texts " + dir + "/texts", " build --texts " + dir + "/texts --out " + dir + "/out"}) {
        const catalog_test::Run r = run(kTool + command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_TRUE(contains(r.err, dir + "/texts/ja-JP.txt:25:4: markers %1 differ from the English text's (none)"))
            << r.err;
        EXPECT_EQ(r.out, "") << command;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/messagetable.rc")) << "a refused build writes nothing";
}

// The gates run after the file rules, in check and in build alike.
TEST(Tool, CheckAndBuildRefuseWhatTheGatesRefuse) {
    // Line 44 is id 33001: English letters only, and not the English text.
    const std::string dir = catalog_test::fullCatalogFixture("gates", 44, "33001\tThe report server %1 is running.");
    for (const std::string& command :
         {" check --texts " + dir + "/texts", " build --texts " + dir + "/texts --out " + dir + "/out"}) {
        const catalog_test::Run r = run(kTool + command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_TRUE(contains(r.err, dir + "/texts/ja-JP.txt:44:7: a translated text without kana or kanji letters"))
            << r.err;
    }
    // The fixture has only en-US and ja-JP, so zh-TW is one of the languages this option reports
    // as missing.
    const catalog_test::Run all = run(kTool + " check --all-languages --texts " + dir + "/texts");
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(contains(all.err, dir + "/texts/zh-TW.txt: missing: the catalog is built with all 21 languages"))
        << all.err;
}

TEST(Tool, CheckPassesAndSaysSo) {
    const std::string dir = catalog_test::fullCatalogFixture("passes");
    const catalog_test::Run r = run(kTool + " check --texts " + dir + "/texts");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "catalog: 2 language(s), 4219 ids each: no faults\n");
    // A passing check must leave stderr empty too, so a new warning or progress line there would
    // fail this test.
    EXPECT_EQ(r.err, "");
}

TEST(Tool, BuildWritesOneInstancePerLanguageInLangidOrder) {
    const std::string dir = catalog_test::fullCatalogFixture("build");
    const catalog_test::Run r = run(kTool + " build --texts " + dir + "/texts --out " + dir + "/out");
    // An ASSERT, since everything below reads the file that a successful build writes.
    ASSERT_EQ(r.status, 0) << r.err;
    std::string rc;
    ASSERT_TRUE(catalog::readFile(dir + "/out/messagetable.rc", rc));
    // LANGUAGE primary, sub: 0x0409 is English (0x09), United States (1); 0x0411 Japanese.
    const size_t english = rc.find("LANGUAGE 0x09, 0x01\n1 MESSAGETABLE \"" + dir + "/out/en-US.bin\"\n");
    // A LANGID holds the primary language in its low ten bits and the sublanguage above them:
    // 0x0411 & 0x3FF is 0x11, and 0x0411 >> 10 is 1.
    const size_t japanese = rc.find("LANGUAGE 0x11, 0x01\n1 MESSAGETABLE \"" + dir + "/out/ja-JP.bin\"\n");
    // Both offsets must be real before they are compared: npos is the largest size_t, so a missing
    // Japanese instance would otherwise pass as coming after the English one.
    ASSERT_NE(english, std::string::npos) << rc;
    ASSERT_NE(japanese, std::string::npos) << rc;
    EXPECT_LT(english, japanese);
}

TEST(Tool, ShowPrintsATextOfALanguage) {
    const std::string dir = catalog_test::fullCatalogFixture("show");
    // The status tells two failures apart. It is 1 when the request is well formed but the catalog
    // has no such text, as for fr-FR, a known language without a file in the fixture. It is 2 when
    // the tag is no language of the catalog at all. Without --lang the English text is printed.
    struct {
        std::string args;
        int status;
        std::string out;
        std::string err;   // a part of it
    } const cases[] = {
        {"show 33003 --lang ja-JP", 0, "\xE5\xAE\x8C\xE4\xBA\x86 Unable to open file %1.\n", ""},
        {"show 33003", 0, "Unable to open file %1.\n", ""},
        {"show 1", 0, "General\n", ""},
        {"show 33022 --lang ja-JP", 1, "", "catalog: id 33022 has no text in ja-JP\n"},
        {"show 1 --lang fr-FR", 1, "", "catalog: no text file for fr-FR\n"},
        {"show 1 --lang xx", 2, "", "catalog: 'xx' is not a language of the catalog"},
    };
    for (const auto& c : cases) {
        const catalog_test::Run r = run(kTool + " " + c.args + " --texts " + dir + "/texts");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        // An empty part would be found in any output, so the rows that expect no error test for an
        // empty stderr instead.
        EXPECT_TRUE(c.err.empty() ? r.err.empty() : contains(r.err, c.err)) << c.args << ": " << r.err;
    }
}

TEST(Tool, FiguresComparesTranslationsWithEnglish) {
    // Figures print what the gates would refuse, so that a translator can see the counts.
    const std::string dir = catalog_test::fullCatalogFixture("figures", 1, "1\t\xE4\xB8\x80\xE8\x88\xAC");
    const catalog_test::Run r = run(kTool + " figures --texts " + dir + "/texts");
    // Status 0 is part of what is tested: a count outside its range is for the gates to refuse,
    // not for this command.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "ids: 4219\nblocks: 245\nlanguages: 2\n")) << r.out;
    // The 52 "%1", the 74 time-zone definitions and 19 of the kept category names.
    EXPECT_TRUE(contains(r.out, "ja-JP (LANGID 1041)\n"
                                "  texts equal to English: 145 of 4219 (a translation keeps 139 to 249)\n"
                                "  category names equal to English: 19 of 42 (4 to 25)\n"))
        << r.out;
}

TEST(Tool, FollowsTheCommandLineConventions) {
    // Help wins over the rest of the command line, whether it stands alone or after a command and
    // its arguments.
    for (const char* help : {"--help", "-h", "check --help", "show 1 -h"}) {
        const catalog_test::Run r = run(kTool + " " + help);
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_TRUE(contains(r.out, "usage: catalog COMMAND [OPTIONS]")) << help;
        EXPECT_EQ(r.err, "") << help;
    }
    const catalog_test::Run version = run(kTool + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "catalog " CATALOG_VERSION "\n");

    // The whole of stderr is compared below, so a usage error may print just its one message and
    // the hint. The rows name no catalog directory, as these errors concern the command line
    // alone.
    struct {
        const char* args;
        const char* message;
    } const usageErrors[] = {
        {"", "no command"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"show", "show takes one ID"},
        {"show abc", "'abc' is not a message id"},
        {"build", "build needs --out DIR"},
        {"check --texts", "option --texts needs a value"},
        {"check --bogus", "unknown option '--bogus'"},
        {"check extra", "check takes no argument 'extra'"},
        {"verify", "verify needs --dll FILE"},
        {"patch", "patch takes one FILE"},
    };
    for (const auto& c : usageErrors) {
        const catalog_test::Run r = run(kTool + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, std::string("catalog: ") + c.message + "\nTry 'catalog --help'.\n") << c.args;
    }
}

}  // namespace
