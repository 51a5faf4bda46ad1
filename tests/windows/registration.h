// The event-source registrations in the Wine prefix's registry, read as the tests read them.
#pragma once

#include <windows.h>

#include <set>
#include <string>

namespace registration {

inline const wchar_t kParent[] = L"System\\CurrentControlSet\\Services\\EventLog\\Application";

// The key of the source Orvanta_<name>, below HKEY_LOCAL_MACHINE.
inline std::wstring keyOf(const std::wstring& name) { return std::wstring(kParent) + L"\\Orvanta_" + name; }

inline bool readDword(const std::wstring& key, const wchar_t* name, DWORD& value) {
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

inline bool readString(const std::wstring& key, const wchar_t* name, std::wstring& value, DWORD* type = nullptr) {
    wchar_t buf[2048];
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, type,
                     buf, &size) != ERROR_SUCCESS)
        return false;
    value = buf;
    return true;
}

// Removes the registration of Orvanta_<name>, and any key below it.
inline void remove(const std::wstring& name) { RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyOf(name).c_str()); }

// The keys below `key`, by name; empty when it cannot be opened.
inline std::set<std::wstring> subkeys(const std::wstring& key) {
    std::set<std::wstring> names;
    HKEY h;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(h, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(std::wstring(name, length));
    }
    RegCloseKey(h);
    return names;
}

// The full path of a loaded module's file.
inline std::wstring modulePath(HMODULE m) {
    wchar_t buf[1024];
    DWORD n = GetModuleFileNameW(m, buf, 1024);
    return std::wstring(buf, n);
}

}  // namespace registration
