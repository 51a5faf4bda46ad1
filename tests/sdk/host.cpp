// A C++ host built against the installed SDK and linked through its import library: the loader
// binds the nine names when the program starts. Exit status 0 when every call answered as
// expected.
#include <systemlogger/systemlogger.h>

#include <cwchar>
#include <type_traits>

// The pointer types a GetProcAddress host casts to are the functions' own, calling convention
// included (on i686 a cdecl pointer type would differ).
static_assert(std::is_same<decltype(&Initialize), SL_PFN_Initialize>::value, "Initialize");
static_assert(std::is_same<decltype(&Terminate), SL_PFN_Terminate>::value, "Terminate");
static_assert(std::is_same<decltype(&Log), SL_PFN_Log>::value, "Log");
static_assert(std::is_same<decltype(&Trace), SL_PFN_Trace>::value, "Trace");
static_assert(std::is_same<decltype(&GetParamList), SL_PFN_GetParamList>::value, "GetParamList");
static_assert(std::is_same<decltype(&GetParam), SL_PFN_GetParam>::value, "GetParam");
static_assert(std::is_same<decltype(&SetParam), SL_PFN_SetParam>::value, "SetParam");
static_assert(std::is_same<decltype(&FreeString), SL_PFN_FreeString>::value, "FreeString");
static_assert(std::is_same<decltype(&GetDLLVersion), SL_PFN_GetDLLVersion>::value, "GetDLLVersion");

int wmain() {
    if (Initialize(L"sdk_host.exe -sourcename SdkHost -numcategories 42") != SL_OK) return 1;
    int failures = 0;
    wchar_t file[] = L"C:\\Reports\\q1.rpt";
    wchar_t* args[] = {file};  // the host's own, writable array goes to Log without a cast
    failures += Log(0, 1, 33003, 1, args) != SL_OK;
    SL_CHAR* name = nullptr;
    failures += GetParam(L"sourcename", &name) != SL_OK || name == nullptr || std::wcscmp(name, L"SdkHost") != 0;
    failures += FreeString(name) != SL_OK;
    failures += Terminate() != SL_OK;
    return failures;
}
