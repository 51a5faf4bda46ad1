// The real DLL under Wine: exports, the registration in the prefix's registry, nesting, and
// strings released by the DLL's own FreeString.
#include "dll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kParent[] = L"System\\CurrentControlSet\\Services\\EventLog\\Application\\";

std::wstring keyOf(const wchar_t* name) { return std::wstring(kParent) + L"Orvanta_" + name; }

bool readDword(const std::wstring& key, const wchar_t* name, DWORD& value) {
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

bool readString(const std::wstring& key, const wchar_t* name, std::wstring& value, DWORD* type = nullptr) {
    wchar_t buf[2048];
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, type,
                     buf, &size) != ERROR_SUCCESS)
        return false;
    value = buf;
    return true;
}

void deleteKey(const wchar_t* name) { RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyOf(name).c_str()); }

std::wstring dllPath(HMODULE m) {
    wchar_t buf[1024];
    DWORD n = GetModuleFileNameW(m, buf, 1024);
    return std::wstring(buf, n);
}

class RealDll : public ::testing::Test {
protected:
    static SystemLoggerDll dll;
    static void SetUpTestSuite() { ASSERT_TRUE(dll.load()) << "systemlogger.dll or one of its exports is missing"; }
    void TearDown() override {
        while (dll.Terminate() == SL_OK && dll.GetParam(L"sourcename", &scratch) != SL_NOT_INITIALIZED) {
            if (scratch) dll.FreeString(scratch);
        }
    }
    SL_CHAR* scratch = nullptr;
};
SystemLoggerDll RealDll::dll;

TEST_F(RealDll, FirstStartWritesTheFourValuesWithTheirTypes) {
    deleteKey(L"WineDemo");
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineDemo -numcategories 42"), SL_OK);
    const std::wstring key = keyOf(L"WineDemo");
    DWORD count = 0, types = 0, type = 0;
    ASSERT_TRUE(readDword(key, L"CategoryCount", count));
    EXPECT_EQ(count, 42u);
    ASSERT_TRUE(readDword(key, L"TypesSupported", types));
    EXPECT_EQ(types, 7u);
    std::wstring category, event;
    ASSERT_TRUE(readString(key, L"CategoryMessageFile", category, &type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    ASSERT_TRUE(readString(key, L"EventMessageFile", event));
    EXPECT_EQ(category, dllPath(dll.module));
    EXPECT_EQ(event, category);

    // A nested start writes nothing: a value changed behind the library's back stays changed.
    DWORD marker = 12345;
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"CategoryCount", REG_DWORD, &marker, sizeof marker),
              ERROR_SUCCESS);
    EXPECT_EQ(dll.Initialize(L"host.exe -sourcename WineDemo -numcategories 1"), SL_OK);
    ASSERT_TRUE(readDword(key, L"CategoryCount", count));
    EXPECT_EQ(count, 12345u);

    EXPECT_EQ(dll.Terminate(), SL_OK);
    EXPECT_EQ(dll.Terminate(), SL_OK);
    EXPECT_EQ(dll.Log(0, 1, 33003, 0, nullptr), SL_NOT_INITIALIZED);
    ASSERT_TRUE(readDword(key, L"TypesSupported", types)) << "the registration stays after the last stop";
}

TEST_F(RealDll, SetParamChangesNoRegistrationAndStringsOutliveTheStop) {
    deleteKey(L"WineParams");
    deleteKey(L"WineRenamed");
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
    deleteKey(L"reportsrv");
    ASSERT_EQ(dll.Initialize(L"C:\\Hosts\\reportsrv.exe -numcategories 3"), SL_OK);
    SL_CHAR* name = nullptr;
    ASSERT_EQ(dll.GetParam(L"sourcename", &name), SL_OK);
    EXPECT_STREQ(name, L"reportsrv");
    dll.FreeString(name);
    DWORD count = 0;
    EXPECT_TRUE(readDword(keyOf(L"reportsrv"), L"CategoryCount", count));
    EXPECT_EQ(dll.Terminate(), SL_OK);
    EXPECT_EQ(dll.Initialize(L"host.exe -sourcename \"\""), SL_EMPTY_VALUE);
    EXPECT_EQ(dll.Initialize(nullptr), SL_EMPTY_VALUE);
}

}  // namespace
