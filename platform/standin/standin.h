// Test control of the stand-in: what it holds, and which calls it is told to fail.
//
// The stand-in keeps an in-process registry and event log. Tests read them here, inject faults,
// and load and unload the library's module (its DllMain is called as Windows would call it).
#pragma once

#include "windows_standin.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// Calls the stand-in is told to fail. Each stays set until cleared or reset() is called.
struct Faults {
    bool moduleFileName = false;         // GetModuleFileNameW returns 0, last error 120
    bool registryCreateKey = false;      // RegCreateKeyExW / RegOpenKeyExW: ERROR_ACCESS_DENIED
    bool registrySetValue = false;       // RegSetValueExW: ERROR_ACCESS_DENIED
    bool registerEventSource = false;    // RegisterEventSourceW returns null
    bool reportEvent = false;            // ReportEventW returns FALSE
    bool deregisterEventSource = false;  // DeregisterEventSource returns FALSE (handle closed all the same)
};
Faults& faults();

// One ReportEventW call as the event log received it.
struct Record {
    HANDLE source = nullptr;
    std::u16string sourceName;
    WORD type = 0;
    WORD category = 0;
    DWORD eventId = 0;
    PSID userSid = nullptr;
    WORD numStrings = 0;
    DWORD dataSize = 0;
    LPCWSTR* stringsArray = nullptr;  // the array pointer exactly as passed
    LPVOID rawData = nullptr;
    std::vector<std::u16string> strings;  // copies of the numStrings strings
};

struct RegistryValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// The module path the stand-in loader gives the library until told otherwise.
inline constexpr char16_t kDefaultModulePath[] = u"C:\\Program Files\\Orvanta\\bin\\systemlogger.dll";

// Clears registry, records, event sources, debug output, faults and counters, and restores the
// default module path.
void reset();

// Records are kept only while recording is on (the default). With it off, ReportEventW does no
// work beyond counting: for benchmarks and allocation counts.
void setRecording(bool on);
std::vector<Record> records();
std::size_t reportCalls();  // successful and failed ReportEventW calls alike

std::size_t registerCalls();
std::size_t deregisterCalls();
std::size_t openSourceCount();  // handles returned and not yet deregistered
std::size_t registryWrites();   // successful RegSetValueExW calls
std::size_t registryKeyOpens(); // RegCreateKeyExW / RegOpenKeyExW calls, failed or not
std::size_t registryKeysOpen(); // keys opened and not yet closed

// Registry contents; paths are "HKEY_LOCAL_MACHINE\..." and compared without regard to case.
bool keyExists(const std::u16string& path);
std::optional<RegistryValue> value(const std::u16string& path, const std::u16string& name);
std::optional<DWORD> dwordValue(const std::u16string& path, const std::u16string& name);
std::optional<std::u16string> stringValue(const std::u16string& path, const std::u16string& name);
std::size_t valueCount(const std::u16string& path);

// The module handle and file path the stand-in loader gives the library.
HMODULE moduleHandle();
void setModulePath(const std::u16string& path);

// Calls the library's DllMain with its module handle, as the Windows loader would.
void loadModule();
void unloadModule();
void notifyThread(DWORD reason);

// True while the calling thread is inside a stand-in function; a test's allocation hook uses it
// to leave the stand-in's own allocations out of its counts.
bool insidePlatform();

// Whether the calling thread holds the critical section, and how often it has been entered since
// it was created.
bool heldByThisThread(const CRITICAL_SECTION* cs);
bool heldByAnyThread(const CRITICAL_SECTION* cs);
std::size_t entries(const CRITICAL_SECTION* cs);

// The texts passed to OutputDebugStringW, in order.
std::vector<std::u16string> debugOutput();

}  // namespace standin
