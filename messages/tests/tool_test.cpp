// The command line: refusals stop it with file:line: reason, and show and figures print.
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>

using catalog_test::run;

namespace {

const std::string kTool = CATALOG_TOOL_PATH;

TEST(Tool, CheckAndBuildRefuseAFaultyTranslation) {
    // Line 5 is id 5 ("Clustering"); a marker where English has none.
    const std::string dir = catalog_test::fullCatalogFixture("refused", 5, "5\tCluster %1");
    for (const std::string& command : {" check --texts " + dir, " build --texts " + dir + " --out " + dir + "/out"}) {
        const catalog_test::Run r = run(kTool + command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.output.find(dir + "/de-DE.txt:5: markers %1 differ from the English text's (none)"),
                  std::string::npos)
            << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/messagetable.rc")) << "a refused build writes nothing";
}

TEST(Tool, BuildWritesOneInstancePerLanguageInLangidOrder) {
    const std::string dir = catalog_test::fullCatalogFixture("build");
    const catalog_test::Run r = run(kTool + " build --texts " + dir + " --out " + dir + "/out");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string rc;
    ASSERT_TRUE(catalog::readFile(dir + "/out/messagetable.rc", rc));
    // LANGUAGE primary, sub: 0x0407 is German (0x07), Germany (1).
    const size_t german = rc.find("LANGUAGE 0x07, 0x01\n1 MESSAGETABLE \"" + dir + "/out/de-DE.bin\"\n");
    const size_t english = rc.find("LANGUAGE 0x09, 0x01\n1 MESSAGETABLE \"" + dir + "/out/en-US.bin\"\n");
    ASSERT_NE(german, std::string::npos) << rc;
    ASSERT_NE(english, std::string::npos) << rc;
    EXPECT_LT(german, english);
}

TEST(Tool, ShowPrintsATextOfALanguage) {
    const std::string dir = catalog_test::fullCatalogFixture("show");
    struct {
        std::string args;
        int status;
        std::string output;
    } const cases[] = {
        {"show 33003 --lang de-DE", 0, "\xC3\x9C Unable to open file %1.\n"},
        {"show 33003", 0, "Unable to open file %1.\n"},
        {"show 1", 0, "General\n"},
        {"show 33022 --lang de-DE", 1, "catalog: id 33022 has no text in de-DE\n"},
        {"show 1 --lang fr-FR", 1, "catalog: no text file for fr-FR\n"},
        {"show 1 --lang xx", 1, "catalog: 'xx' is not a language of the catalog\n"},
    };
    for (const auto& c : cases) {
        const catalog_test::Run r = run(kTool + " " + c.args + " --texts " + dir);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.output, c.output) << c.args;
    }
}

TEST(Tool, FiguresComparesTranslationsWithEnglish) {
    const std::string dir = catalog_test::fullCatalogFixture("figures");
    const catalog_test::Run r = run(kTool + " figures --texts " + dir);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ids: 4219\nblocks: 245\nlanguages: 2\n"), std::string::npos) << r.output;
    // Only the 52 "%1" and the 74 time-zone definitions equal English.
    EXPECT_NE(r.output.find("de-DE (LANGID 1031)\n  texts equal to English: 126\n  category names equal to English: 0\n"),
              std::string::npos)
        << r.output;
}

TEST(Tool, UsageErrorsExitWithTwo) {
    for (const char* args : {"", "frobnicate", "show", "show abc", "build", "check --texts", "check --bogus"})
        EXPECT_EQ(run(kTool + " " + args).status, 2) << args;
}

}  // namespace
