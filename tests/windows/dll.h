// Loads the real systemlogger.dll and resolves its nine exports by name, as a host does.
#pragma once

#include "systemlogger/systemlogger.h"

#include <windows.h>

struct SystemLoggerDll {
    HMODULE module = nullptr;
    int32_t (*Initialize)(const SL_CHAR*) = nullptr;
    int32_t (*Terminate)() = nullptr;
    int32_t (*Log)(int32_t, int32_t, int32_t, uint32_t, const SL_CHAR**) = nullptr;
    int32_t (*Trace)() = nullptr;
    int32_t (*GetParamList)(SL_CHAR**) = nullptr;
    int32_t (*GetParam)(const SL_CHAR*, SL_CHAR**) = nullptr;
    int32_t (*SetParam)(const SL_CHAR*, const SL_CHAR*) = nullptr;
    int32_t (*FreeString)(SL_CHAR*) = nullptr;
    int32_t (*GetDLLVersion)() = nullptr;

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
