// Loads the real systemlogger.dll and resolves its nine exports by name, as a host does.
#pragma once

#include "systemlogger/systemlogger.h"

#include <windows.h>

struct SystemLoggerDll {
    HMODULE module = nullptr;
    SL_PFN_Initialize Initialize = nullptr;
    SL_PFN_Terminate Terminate = nullptr;
    SL_PFN_Log Log = nullptr;
    SL_PFN_Trace Trace = nullptr;
    SL_PFN_GetParamList GetParamList = nullptr;
    SL_PFN_GetParam GetParam = nullptr;
    SL_PFN_SetParam SetParam = nullptr;
    SL_PFN_FreeString FreeString = nullptr;
    SL_PFN_GetDLLVersion GetDLLVersion = nullptr;

    // True when the DLL was loaded and every export was found.
    bool load(const wchar_t* path = L"systemlogger.dll") {
        module = LoadLibraryW(path);
        if (module == nullptr) return false;
        return resolve(Initialize, "Initialize") && resolve(Terminate, "Terminate") && resolve(Log, "Log") &&
               resolve(Trace, "Trace") && resolve(GetParamList, "GetParamList") && resolve(GetParam, "GetParam") &&
               resolve(SetParam, "SetParam") && resolve(FreeString, "FreeString") &&
               resolve(GetDLLVersion, "GetDLLVersion");
    }

    template <class F>
    bool resolve(F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        return f != nullptr;
    }
};

// The name of a result code, from the header's list.
inline const char* ResultName(int32_t code) {
#define SL_RESULT_NAME(name, value, meaning) \
    if (code == (value)) return #name;
    SL_RESULT_CODES(SL_RESULT_NAME)
#undef SL_RESULT_NAME
    return "(not a result code)";
}
