// The resource pipeline on a real toolchain: the tool's build output through windres into an
// object, the code-page patch, the link into a DLL, and reading the tables back from both.
// Skipped when the mingw toolchain is missing.
#include "layout.h"
#include "pe.h"
#include "support.h"

#include <gtest/gtest.h>

#include <set>

using namespace catalog;
using catalog_test::readBytes;
using catalog_test::run;

namespace {

const std::string kTool = CATALOG_TOOL_PATH;

// The whole suite shares one set of built files, so a test must not change raw.o, patched.o,
// raw.dll or patched.dll: another test may read them afterwards, in whatever order the tests run.
// A test that patches works on a copy of its own.
class ResourcePipeline : public testing::Test {
protected:
    // Runs once, before the first test. When either tool path is empty it returns with dir_ still
    // null, which SetUp turns into a skip.
    static void SetUpTestSuite() {
        if (std::string(CATALOG_WINDRES).empty() || std::string(CATALOG_MINGW_CC).empty()) return;
        dir_ = new std::string(catalog_test::fullCatalogFixture("pe"));
        const std::string& d = *dir_;
        // A version resource beside the catalog: the patch must leave its data entry alone.
        catalog_test::writeText(d + "/top.rc",
                                "#include \"messagetable.rc\"\n"
                                "1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\nBLOCK \"StringFileInfo\"\nBEGIN\n"
                                "BLOCK \"040904B0\"\nBEGIN\nVALUE \"BuildDate\", \"2000/01/01:00:00:00\"\nEND\nEND\nEND\n");
        catalog_test::writeText(d + "/stub.c", "int stub(void) { return 0; }\n");
        // The order matters. The build fills out/, where windres finds messagetable.rc through -I
        // and expectCatalog later finds the .bin files. raw.o is copied before the patch, because
        // patch rewrites the file it is given and the tests need both states to compare.
        const std::string steps[] = {
            kTool + " build --texts " + d + "/texts --out " + d + "/out",
            std::string(CATALOG_WINDRES) + " -I " + d + "/out -O coff -i " + d + "/top.rc -o " + d + "/raw.o",
            "cp " + d + "/raw.o " + d + "/patched.o",
            kTool + " patch " + d + "/patched.o",
            std::string(CATALOG_MINGW_CC) + " -shared -o " + d + "/patched.dll " + d + "/stub.c " + d + "/patched.o",
            std::string(CATALOG_MINGW_CC) + " -shared -o " + d + "/raw.dll " + d + "/stub.c " + d + "/raw.o",
        };
        for (const std::string& step : steps) {
            const catalog_test::Run r = run(step);
            // Later steps read what earlier ones wrote, so the first failure ends the chain. The
            // command and its output are kept in failure_, and SetUp then fails each test with
            // them.
            if (r.status != 0) {
                *failure_ = step + ":\n" + r.out + r.err;
                return;
            }
        }
    }
    // A skip or a fatal failure here keeps the test body from running, so the bodies may
    // dereference dir_ and rely on all the built files.
    void SetUp() override {
        if (dir_ == nullptr) GTEST_SKIP() << "the mingw windres or gcc is not installed";
        ASSERT_TRUE(failure_->empty()) << *failure_;
    }
    // A failed read is recorded without ending the test, and the caller gets whatever was found.
    // Callers therefore check the count before they index.
    std::vector<MessageTable> tablesOf(const std::vector<uint8_t>& file) {
        std::vector<MessageTable> tables;
        std::string error;
        EXPECT_TRUE(findMessageTables(file, tables, error)) << error;
        return tables;
    }
    // The two instances in ascending LANGID order, each byte-identical to the tool's .bin.
    void expectCatalog(const std::vector<uint8_t>& file, uint32_t codePage) {
        const std::vector<MessageTable> tables = tablesOf(file);
        // Fatal, because the loop below indexes two tables. It leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(tables.size(), 2u);
        const char* tags[] = {"en-US", "ja-JP"};
        const uint16_t langids[] = {0x0409, 0x0411};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(tables[i].name, 1u);
            EXPECT_EQ(tables[i].language, langids[i]);
            EXPECT_EQ(tables[i].codePage, codePage) << tags[i];
            const std::vector<uint8_t> bin = readBytes(*dir_ + "/out/" + tags[i] + ".bin");
            // Must come before the comparison: std::equal takes its length from bin alone and
            // would otherwise compare a different number of bytes than the table holds.
            ASSERT_EQ(tables[i].size, bin.size());
            EXPECT_TRUE(std::equal(bin.begin(), bin.end(), file.begin() + static_cast<std::ptrdiff_t>(tables[i].dataOffset)))
                << tags[i];
        }
    }
    // Null means that the toolchain is missing, not that a step failed.
    static std::string* dir_;
    static std::string* failure_;
};
std::string* ResourcePipeline::dir_ = nullptr;
// Allocated at static initialization, so SetUp can dereference it even when no step ever ran.
// Empty means that no step failed.
std::string* ResourcePipeline::failure_ = new std::string;

// The baseline for the patch tests: if windres wrote 1252 by itself, they would prove nothing.
TEST_F(ResourcePipeline, WindresWritesCodePageZero) { expectCatalog(readBytes(*dir_ + "/raw.o"), 0); }

TEST_F(ResourcePipeline, PatchChangesOnlyTheMessageTablesCodePage) {
    const std::vector<uint8_t> raw = readBytes(*dir_ + "/raw.o");
    const std::vector<uint8_t> patched = readBytes(*dir_ + "/patched.o");
    expectCatalog(patched, 1252);
    ASSERT_EQ(raw.size(), patched.size());
    // A resource data entry holds four 32-bit fields: data offset, size, code page, reserved. The
    // code page is thus bytes 8 to 11; an entry at offset 1000 allows changes at 1008 to 1011
    // only. The version resource's entry is not in the set, so a change there fails the test.
    std::set<size_t> allowed;
    for (const MessageTable& table : tablesOf(raw))
        for (size_t k = 8; k < 12; ++k) allowed.insert(table.entryOffset + k);
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] != patched[i]) {
            EXPECT_TRUE(allowed.count(i)) << "byte " << i << " changed";
        }
}

TEST_F(ResourcePipeline, CodePageSurvivesLinking) { expectCatalog(readBytes(*dir_ + "/patched.dll"), 1252); }

// The patch also has to find the entries after linking, when the resource section lies in an image
// instead of an object. raw.dll is copied first, since the verify test needs it with code page 0.
TEST_F(ResourcePipeline, PatchWorksOnALinkedDll) {
    ASSERT_EQ(run("cp " + *dir_ + "/raw.dll " + *dir_ + "/late.dll").status, 0);
    const catalog_test::Run patch = run(kTool + " patch " + *dir_ + "/late.dll");
    ASSERT_EQ(patch.status, 0) << patch.err;
    expectCatalog(readBytes(*dir_ + "/late.dll"), 1252);
}

TEST_F(ResourcePipeline, VerifyAndShowReadTheDll) {
    const std::string texts = " --texts " + *dir_ + "/texts";
    const catalog_test::Run good = run(kTool + " verify --dll " + *dir_ + "/patched.dll" + texts);
    EXPECT_EQ(good.status, 0) << good.err;
    // The texts in raw.dll are right; the code page alone must make verify fail.
    const catalog_test::Run unpatched = run(kTool + " verify --dll " + *dir_ + "/raw.dll" + texts);
    EXPECT_EQ(unpatched.status, 1);
    EXPECT_NE(unpatched.err.find("code page 0"), std::string::npos) << unpatched.err;
    // The DLL lacks a language whose text file exists.
    ASSERT_EQ(run("mkdir -p " + *dir_ + "/three && cp " + *dir_ + "/texts/en-US.txt " + *dir_ + "/texts/ja-JP.txt " +
                  *dir_ + "/three/ && cp " + *dir_ + "/texts/ja-JP.txt " + *dir_ + "/three/ko-KR.txt")
                  .status,
              0);
    // The third text file is the Japanese one under the name ko-KR, so the directory has three
    // languages and the DLL two.
    const catalog_test::Run missing = run(kTool + " verify --dll " + *dir_ + "/patched.dll --texts " + *dir_ + "/three");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("2 message-table instances for 3 text files"), std::string::npos) << missing.err;

    const catalog_test::Run show = run(kTool + " show 33003 --lang ja-JP --dll " + *dir_ + "/patched.dll");
    EXPECT_EQ(show.status, 0);
    // The bytes are the fixture's two Han characters and a blank, set before the English text of
    // 33003.
    EXPECT_EQ(show.out, "\xE5\xAE\x8C\xE4\xBA\x86 Unable to open file %1.\n");
    const catalog_test::Run none = run(kTool + " show 33022 --lang ja-JP --dll " + *dir_ + "/patched.dll");
    EXPECT_EQ(none.status, 1);
    const catalog_test::Run noLanguage = run(kTool + " show 1 --lang fr-FR --dll " + *dir_ + "/patched.dll");
    EXPECT_EQ(noLanguage.status, 1);
    EXPECT_NE(noLanguage.err.find("no message table for fr-FR"), std::string::npos) << noLanguage.err;
}

// Truncated and foreign files are refused or read within bounds, never read outside them.
TEST_F(ResourcePipeline, ReaderSurvivesDamagedFiles) {
    const std::vector<uint8_t> dll = readBytes(*dir_ + "/patched.dll");
    std::vector<MessageTable> tables;
    std::string error;
    // Steps of 509 move the cut against 512-byte boundaries: 509, 1018 and 1527 lie 3, 6 and 9
    // bytes before one. The cuts so fall inside different structures, and the first is an empty
    // file.
    for (size_t size = 0; size < dll.size(); size += 509) {
        const std::vector<uint8_t> cut(dll.begin(), dll.begin() + static_cast<std::ptrdiff_t>(size));
        // Refusing a cut file is a valid answer. If the reader accepts it, each table it reports
        // has to end within the cut.
        if (!findMessageTables(cut, tables, error)) continue;
        for (const MessageTable& t : tables) {
            EXPECT_LE(t.dataOffset + t.size, size);
        }
    }
    // Both files that start with MZ are shorter than the 64-byte DOS header, whose last four bytes
    // give the place of the PE header. A reader must check the size before it follows that offset.
    const std::vector<std::vector<uint8_t>> foreign = {{}, {'M', 'Z'}, std::vector<uint8_t>(64, 0xFF),
                                                       {'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    for (const std::vector<uint8_t>& file : foreign) {
        EXPECT_FALSE(findMessageTables(file, tables, error)) << file.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
    size_t patched = 0;
    // C source text, to show that the patching function refuses a foreign file as the reader does.
    std::vector<uint8_t> stub = readBytes(*dir_ + "/stub.c");
    EXPECT_FALSE(setMessageTableCodePage(stub, 1252, patched, error));
}

}  // namespace
