// The real DLL under Wine: exports, the registration in the prefix's registry, nesting, names
// that would leave their key, and strings released by the DLL's own FreeString.
#include "dll.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using registration::keyOf;
using registration::readDword;
using registration::readString;

// The tests share one loaded DLL, which the fixture does not free, so what the library keeps
// across a stop, such as a category count, carries over from test to test. Each test needs a
// stopped library to begin with, because a nested start registers nothing.
class RealDll : public ::testing::Test {
protected:
    static SystemLoggerDll dll;
    static void SetUpTestSuite() { ASSERT_TRUE(dll.load()) << "systemlogger.dll or one of its exports is missing"; }
    void TearDown() override {
        // Terminate answers SL_OK even when the library is already stopped, so its result cannot
        // end the loop; GetParam's SL_NOT_INITIALIZED does. If a failed assertion leaves two
        // starts open, the first pass drops to one and frees the string GetParam returned, and the
        // second pass stops the library.
        while (dll.Terminate() == SL_OK && dll.GetParam(L"sourcename", &scratch) != SL_NOT_INITIALIZED) {
            if (scratch) dll.FreeString(scratch);
        }
    }
    SL_CHAR* scratch = nullptr;
};
SystemLoggerDll RealDll::dll;

TEST_F(RealDll, FirstStartWritesTheFourValuesWithTheirTypes) {
    // A key left by an earlier run would satisfy the reads below even if this start wrote nothing.
    registration::remove(L"WineDemo");
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineDemo -numcategories 42"), SL_OK);
    const std::wstring key = keyOf(L"WineDemo");
    DWORD count = 0, types = 0, type = 0;
    ASSERT_TRUE(readDword(key, L"CategoryCount", count));
    EXPECT_EQ(count, 42u);
    ASSERT_TRUE(readDword(key, L"TypesSupported", types));
    EXPECT_EQ(types, 7u);
    std::wstring category, event;
    ASSERT_TRUE(readString(key, L"CategoryMessageFile", category, &type));
    // readString accepts both REG_SZ and REG_EXPAND_SZ, so the stored type needs its own check.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    ASSERT_TRUE(readString(key, L"EventMessageFile", event));
    EXPECT_EQ(category, registration::modulePath(dll.module));
    EXPECT_EQ(event, category);

    // A nested start writes nothing: a value changed behind the library's back stays changed.
    DWORD marker = 12345;
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"CategoryCount", REG_DWORD, &marker, sizeof marker),
              ERROR_SUCCESS);
    EXPECT_EQ(dll.Initialize(L"host.exe -sourcename WineDemo -numcategories 1"), SL_OK);
    ASSERT_TRUE(readDword(key, L"CategoryCount", count));
    // 12345 differs from both the first start's 42 and the nested start's 1, so a rewrite of
    // either count would show.
    EXPECT_EQ(count, 12345u);

    // Two starts were made, so it takes two stops before Log is refused.
    EXPECT_EQ(dll.Terminate(), SL_OK);
    EXPECT_EQ(dll.Terminate(), SL_OK);
    EXPECT_EQ(dll.Log(0, 1, 33003, 0, nullptr), SL_NOT_INITIALIZED);
    ASSERT_TRUE(readDword(key, L"TypesSupported", types)) << "the registration stays after the last stop";
}

TEST_F(RealDll, SetParamChangesNoRegistrationAndStringsOutliveTheStop) {
    registration::remove(L"WineParams");
    registration::remove(L"WineRenamed");
    // The quoted program path contains a space, which must not end the program part of the line
    // early.
    ASSERT_EQ(dll.Initialize(L"\"C:\\Program Files\\Host\\host.exe\" -sourcename WineParams -numcategories 9"), SL_OK);
    EXPECT_EQ(dll.SetParam(L"sourcename", L"WineRenamed"), SL_OK);
    EXPECT_EQ(dll.SetParam(L"numcategories", L"17"), SL_OK);
    DWORD count = 0;
    ASSERT_TRUE(readDword(keyOf(L"WineParams"), L"CategoryCount", count));
    EXPECT_EQ(count, 9u);
    EXPECT_FALSE(readDword(keyOf(L"WineRenamed"), L"CategoryCount", count));

    SL_CHAR* name = nullptr;
    SL_CHAR* categories = nullptr;
    SL_CHAR* list = nullptr;
    ASSERT_EQ(dll.GetParam(L"sourcename", &name), SL_OK);
    ASSERT_EQ(dll.GetParam(L"numcategories", &categories), SL_OK);
    ASSERT_EQ(dll.GetParamList(&list), SL_OK);
    // The stop comes before the comparisons on purpose: the three strings belong to the caller
    // until FreeString, whatever state the library is in.
    EXPECT_EQ(dll.Terminate(), SL_OK);
    EXPECT_STREQ(name, L"WineRenamed");
    EXPECT_STREQ(categories, L"17");
    EXPECT_STREQ(list, L"sourcename,numcategories");
    EXPECT_EQ(dll.FreeString(name), SL_OK);
    EXPECT_EQ(dll.FreeString(categories), SL_OK);
    EXPECT_EQ(dll.FreeString(list), SL_OK);
    EXPECT_EQ(dll.FreeString(nullptr), SL_FAILED);
    EXPECT_EQ(dll.GetDLLVersion(), 1);
    EXPECT_EQ(dll.Trace(), SL_OK);
}

TEST_F(RealDll, DefaultNameIsTheProgramsBaseName) {
    registration::remove(L"reportsrv");
    ASSERT_EQ(dll.Initialize(L"C:\\Hosts\\reportsrv.exe -numcategories 3"), SL_OK);
    SL_CHAR* name = nullptr;
    ASSERT_EQ(dll.GetParam(L"sourcename", &name), SL_OK);
    EXPECT_STREQ(name, L"reportsrv");
    dll.FreeString(name);
    DWORD count = 0;
    EXPECT_TRUE(readDword(keyOf(L"reportsrv"), L"CategoryCount", count));
    EXPECT_EQ(dll.Terminate(), SL_OK);
    // This needs the stop above: while the library is started, a nested start answers SL_OK even
    // to an empty name.
    EXPECT_EQ(dll.Initialize(L"host.exe -sourcename \"\""), SL_EMPTY_VALUE);
    EXPECT_EQ(dll.Initialize(nullptr), SL_EMPTY_VALUE);
}

TEST_F(RealDll, ACountSetWhileStartedIsRegisteredByTheNextFirstStart) {
    registration::remove(L"WineCount");
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineCount -numcategories 9"), SL_OK);
    EXPECT_EQ(dll.SetParam(L"numcategories", L"17"), SL_OK);
    DWORD count = 0;
    ASSERT_TRUE(readDword(keyOf(L"WineCount"), L"CategoryCount", count));
    EXPECT_EQ(count, 9u) << "SetParam writes nothing";
    EXPECT_EQ(dll.Terminate(), SL_OK);
    // The line gives no count, so the 17 read below can only be the one SetParam left, kept across
    // the stop.
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineCount"), SL_OK);
    ASSERT_TRUE(readDword(keyOf(L"WineCount"), L"CategoryCount", count));
    EXPECT_EQ(count, 17u);
    EXPECT_EQ(dll.Terminate(), SL_OK);
}

// "A\B" would be written below a key Orvanta_A, "T\" into the key of the source Orvanta_T.
TEST_F(RealDll, ASourceNameWithABackslashLeavesTheRegistryAsItWas) {
    // The empty name clears the bare key Orvanta_, below which a source named "\WineSlash" would
    // land.
    for (const wchar_t* name : {L"", L"WineSlash", L"WineSlashT"}) registration::remove(name);
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineSlashT -numcategories 3"), SL_OK);
    EXPECT_EQ(dll.Terminate(), SL_OK);
    const auto keys = registration::subkeys(registration::kParent);
    ASSERT_EQ(keys.count(L"Orvanta_WineSlashT"), 1u);

    // Written unchecked, the first line would put 8 into a neighbour's key, the second would
    // create B below Orvanta_WineSlash, and the third WineSlash below Orvanta_.
    for (const wchar_t* line : {L"host.exe -sourcename WineSlashT\\ -numcategories 8", L"host.exe -sourcename \"WineSlash\\B\"",
                                L"host.exe -sourcename \\WineSlash"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(line)));
        const int32_t r = dll.Initialize(line);
        EXPECT_EQ(r, SL_FAILED);
        // A non-null start value shows that GetParam itself clears the pointer when it fails.
        SL_CHAR* v = reinterpret_cast<SL_CHAR*>(1);
        EXPECT_EQ(dll.GetParam(L"sourcename", &v), SL_NOT_INITIALIZED) << "the library stays stopped";
        EXPECT_EQ(v, nullptr);
        // A start accepted by mistake is undone, so the next line is again tried as a first start.
        if (r == SL_OK) dll.Terminate();
    }
    // This compares only the keys directly below the parent, so the next check looks inside the
    // neighbour's key as well.
    EXPECT_EQ(registration::subkeys(registration::kParent), keys) << "no key made";
    EXPECT_TRUE(registration::subkeys(keyOf(L"WineSlashT")).empty());
    DWORD count = 0;
    ASSERT_TRUE(readDword(keyOf(L"WineSlashT"), L"CategoryCount", count));
    EXPECT_EQ(count, 3u) << "another source's registration is untouched";
}

}  // namespace
