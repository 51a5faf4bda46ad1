// The in-process stand-in for the Windows services the library calls.
#include "standin.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

// Imitates in-process the registry, event log, module path, debug output and critical section
// calls that the library makes. One World behind one mutex holds almost all state: the functions
// with Windows names change it, and those in namespace standin let tests read it, steer it or
// inject failures. Critical sections live apart, each in its own LockImpl, and the last error is
// kept per thread. Registry keys and event sources must be opened before use, since later calls
// look their handles up in World. Breaking the order of calls mostly aborts the process through
// misuse(), while injected faults come back as ordinary error results.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace standin {
namespace {

// A depth rather than a flag, so that the end of an inner InPlatform leaves an outer one in force:
// 0, 1, 2 and back to 1 still counts as inside.
thread_local int platformDepth = 0;

// Marks the calling thread as inside the stand-in for the lifetime of the object.
struct InPlatform {
    InPlatform() { ++platformDepth; }
    ~InPlatform() { --platformDepth; }
    // A copy would lower the depth in its destructor without having raised it.
    InPlatform(const InPlatform&) = delete;
    InPlatform& operator=(const InPlatform&) = delete;
};

// For calling errors that a test must not survive, as opposed to Faults, which the caller is
// expected to handle. The message is flushed first because abort() need not flush streams.
[[noreturn]] void misuse(const char* what) {
    std::fprintf(stderr, "stand-in: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Folds only A to Z; other letters, accented ones for example, stay distinct by case. Keys and
// value names must go through here both when stored and when looked up, or the lookup misses.
std::u16string fold(std::u16string s) {
    for (auto& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

struct Key {
    std::u16string path;  // as first created
    std::map<std::u16string, RegistryValue> values;  // by folded name
};

struct Source {
    std::u16string name;
};

struct World {
    std::mutex mutex;
    Faults faults;
    bool recording = true;
    std::vector<Record> records;
    std::size_t reportCalls = 0, registerCalls = 0, deregisterCalls = 0;
    std::size_t registryWrites = 0, registryKeyOpens = 0;
    std::map<std::u16string, Key> keys;     // by folded full path
    std::map<HKEY, std::u16string> openKeys;  // handle -> folded full path
    std::map<HANDLE, Source> sources;
    // Raised by 16 before each use, so the first handle is 0x1010. Registry keys and event sources
    // draw from the same sequence, so their handles never coincide. reset() doesn't rewind it,
    // which keeps a handle from before a reset from matching a newer one.
    std::uintptr_t nextHandle = 0x1000;
    std::u16string modulePath = kDefaultModulePath;
    std::vector<std::u16string> debugOutput;
};

World& world() {
    static World* w = new World;  // never destroyed: usable from static clean-up
    return *w;
}

thread_local DWORD lastError = 0;

const HMODULE kModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7ff00000));

// An empty result makes openKey refuse the call. Handles returned by openKey are refused as roots
// too, so each key has to be opened by its full path below HKEY_LOCAL_MACHINE.
std::u16string rootName(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE) return u"HKEY_LOCAL_MACHINE";
    return std::u16string();
}

struct LockImpl {
    std::mutex mutex;
    // Atomic because it is read without holding the mutex, both by the checks on entry and by the
    // tests' queries. A default-constructed id means that no thread holds the section.
    std::atomic<std::thread::id> owner{};
    // Counts entries since creation; leaving doesn't lower it.
    std::atomic<std::size_t> entries{0};
};

// Also catches use after deletion, because DeleteCriticalSection sets the pointer back to null.
LockImpl* impl(const CRITICAL_SECTION* cs) {
    if (cs == nullptr || cs->impl == nullptr) misuse("critical section used before InitializeCriticalSection");
    return static_cast<LockImpl*>(cs->impl);
}

}  // namespace

Faults& faults() { return world().faults; }

// Handles still open are forgotten as well: closing one afterwards ends in misuse(), and
// RegSetValueExW answers ERROR_INVALID_HANDLE. Critical sections are not touched.
void reset() {
    InPlatform in;
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    w.faults = Faults{};
    w.recording = true;
    w.records.clear();
    w.records.shrink_to_fit();
    w.reportCalls = w.registerCalls = w.deregisterCalls = 0;
    w.registryWrites = w.registryKeyOpens = 0;
    w.keys.clear();
    w.openKeys.clear();
    w.sources.clear();
    w.modulePath = kDefaultModulePath;
    w.debugOutput.clear();
}

void setRecording(bool on) {
    std::lock_guard<std::mutex> g(world().mutex);
    world().recording = on;
}

std::vector<Record> records() {
    InPlatform in;
    std::lock_guard<std::mutex> g(world().mutex);
    return world().records;
}

// The generated function and the World counter it reads must have the same name.
#define STANDIN_COUNTER(name) \
    std::size_t name() { std::lock_guard<std::mutex> g(world().mutex); return world().name; }
STANDIN_COUNTER(reportCalls)
STANDIN_COUNTER(registerCalls)
STANDIN_COUNTER(deregisterCalls)
STANDIN_COUNTER(registryWrites)
STANDIN_COUNTER(registryKeyOpens)
#undef STANDIN_COUNTER

std::size_t openSourceCount() {
    std::lock_guard<std::mutex> g(world().mutex);
    return world().sources.size();
}

std::size_t registryKeysOpen() {
    std::lock_guard<std::mutex> g(world().mutex);
    return world().openKeys.size();
}

bool keyExists(const std::u16string& path) {
    InPlatform in;
    std::lock_guard<std::mutex> g(world().mutex);
    return world().keys.count(fold(path)) != 0;
}

// Returns a copy, so the result stays usable once the mutex is released. A missing key and a
// missing value both give nullopt.
std::optional<RegistryValue> value(const std::u16string& path, const std::u16string& name) {
    InPlatform in;
    std::lock_guard<std::mutex> g(world().mutex);
    auto key = world().keys.find(fold(path));
    if (key == world().keys.end()) return std::nullopt;
    auto v = key->second.values.find(fold(name));
    if (v == key->second.values.end()) return std::nullopt;
    return v->second;
}

// Takes no lock itself: value() locks the mutex, which is not recursive, and works on a copy
// afterwards.
std::optional<DWORD> dwordValue(const std::u16string& path, const std::u16string& name) {
    auto v = value(path, name);
    if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
    DWORD d;
    std::memcpy(&d, v->data.data(), 4);
    return d;
}

std::optional<std::u16string> stringValue(const std::u16string& path, const std::u16string& name) {
    auto v = value(path, name);
    // An odd byte count can't be whole UTF-16 units. "ab" stored with its NUL is 6 bytes, so 3
    // units are copied below and 2 remain after the NUL is dropped.
    if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ) || v->data.size() % 2 != 0) return std::nullopt;
    std::u16string s(v->data.size() / 2, u'\0');
    std::memcpy(&s[0], v->data.data(), v->data.size());
    if (s.empty() || s.back() != u'\0') return std::nullopt;  // stored without its NUL
    s.pop_back();
    return s;
}

// Gives 0 both for a missing key and for one without values; keyExists tells them apart.
std::size_t valueCount(const std::u16string& path) {
    InPlatform in;
    std::lock_guard<std::mutex> g(world().mutex);
    auto key = world().keys.find(fold(path));
    return key == world().keys.end() ? 0 : key->second.values.size();
}

HMODULE moduleHandle() { return kModule; }

void setModulePath(const std::u16string& path) {
    InPlatform in;
    std::lock_guard<std::mutex> g(world().mutex);
    world().modulePath = path;
}

void loadModule() { DllMain(kModule, DLL_PROCESS_ATTACH, nullptr); }
void unloadModule() { DllMain(kModule, DLL_PROCESS_DETACH, nullptr); }
void notifyThread(DWORD reason) { DllMain(kModule, reason, nullptr); }

bool insidePlatform() { return platformDepth > 0; }

bool heldByThisThread(const CRITICAL_SECTION* cs) {
    return impl(cs)->owner.load() == std::this_thread::get_id();
}

bool heldByAnyThread(const CRITICAL_SECTION* cs) { return impl(cs)->owner.load() != std::thread::id(); }

std::size_t entries(const CRITICAL_SECTION* cs) { return impl(cs)->entries.load(); }

std::vector<std::u16string> debugOutput() {
    InPlatform in;
    std::lock_guard<std::mutex> g(world().mutex);
    return world().debugOutput;
}

}  // namespace standin

using namespace standin;

// --- critical sections -------------------------------------------------------------------------

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    InPlatform in;
    cs->impl = new LockImpl;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    InPlatform in;
    LockImpl* l = impl(cs);
    if (l->owner.load() != std::thread::id()) misuse("DeleteCriticalSection on a held critical section");
    delete l;
    cs->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    LockImpl* l = impl(cs);
    // Windows lets a thread re-enter a critical section it holds; here that aborts, since locking
    // a std::mutex twice on one thread is undefined. Reading the owner before locking is enough,
    // because only this thread ever stores its own id.
    if (l->owner.load() == std::this_thread::get_id())
        misuse("EnterCriticalSection: this thread already holds the critical section");
    l->mutex.lock();
    l->owner.store(std::this_thread::get_id());
    l->entries.fetch_add(1);
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    LockImpl* l = impl(cs);
    if (l->owner.load() != std::this_thread::get_id())
        misuse("LeaveCriticalSection: this thread does not hold the critical section");
    // Cleared before the unlock: afterwards another thread may already have stored its id, and a
    // late clear would erase it.
    l->owner.store(std::thread::id());
    l->mutex.unlock();
}

// --- module file name ---------------------------------------------------------------------------

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

// As on Windows: the path and its NUL when it fits; otherwise as many units as fit, without the
// NUL room being wasted (size - 1 units and a NUL), the result `size` and ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR filename, DWORD size) {
    InPlatform in;
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    if (w.faults.moduleFileName) {
        lastError = ERROR_CALL_NOT_IMPLEMENTED;
        return 0;
    }
    if (module != kModule) {
        lastError = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (size == 0) {
        lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    const std::u16string& p = w.modulePath;
    // Strictly less, to leave room for the NUL. A path of 10 units fits a size of 11 and returns
    // 10; with a size of 10, 9 units and a NUL are written and 10 is returned, so a result equal
    // to the size means truncation.
    if (p.size() < size) {
        std::copy(p.begin(), p.end(), filename);
        filename[p.size()] = u'\0';
        lastError = 0;
        return static_cast<DWORD>(p.size());
    }
    std::copy(p.begin(), p.begin() + (size - 1), filename);
    filename[size - 1] = u'\0';
    lastError = ERROR_INSUFFICIENT_BUFFER;
    return size;
}

// --- debug output -------------------------------------------------------------------------------

// As on Windows with no debugger attached, the text is shown nowhere; tests read it back.
void OutputDebugStringW(LPCWSTR text) {
    InPlatform in;
    std::lock_guard<std::mutex> g(world().mutex);
    // A null text is kept as an empty entry, so there is one entry per call.
    world().debugOutput.emplace_back(text ? text : u"");
}

// --- registry -----------------------------------------------------------------------------------

static LONG openKey(HKEY root, LPCWSTR subKey, bool create, HKEY* result) {
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    // Counted before any check, so refused opens are included.
    ++w.registryKeyOpens;
    *result = nullptr;
    std::u16string r = rootName(root);
    if (r.empty() || subKey == nullptr) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    if (w.faults.registryCreateKey) return static_cast<LONG>(ERROR_ACCESS_DENIED);
    // Trailing backslashes are dropped below, so "Software\X\" and "Software\X" name the same key.
    std::u16string path = r + u"\\" + subKey;
    while (!path.empty() && path.back() == u'\\') path.pop_back();
    std::u16string folded = fold(path);
    auto it = w.keys.find(folded);
    if (it == w.keys.end()) {
        if (!create) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        // Creates only the key of the full path. Its parents get no entry, so keyExists on them
        // stays false.
        w.keys[folded].path = path;
    }
    HKEY h = reinterpret_cast<HKEY>(w.nextHandle += 16);
    w.openKeys[h] = folded;
    *result = h;
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, HKEY* result,
                     DWORD* disposition) {
    InPlatform in;
    if (disposition) *disposition = 0;
    return openKey(key, subKey, true, result);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, HKEY* result) {
    InPlatform in;
    return openKey(key, subKey, false, result);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    InPlatform in;
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    auto open = w.openKeys.find(key);
    // A handle that isn't open is reported ahead of the injected fault.
    if (open == w.openKeys.end()) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    if (w.faults.registrySetValue) return static_cast<LONG>(ERROR_ACCESS_DENIED);
    RegistryValue v;
    v.type = type;
    v.data.assign(data, data + size);
    // The entry exists already, since keys are removed only by reset(), which drops the open
    // handles too. A null name sets the value with the empty name, and writing a name again in
    // another case replaces the first value.
    w.keys[open->second].values[fold(valueName ? valueName : u"")] = std::move(v);
    ++w.registryWrites;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    InPlatform in;
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    // Only the handle goes; the key and its values remain for later opens and for the tests.
    if (w.openKeys.erase(key) == 0) misuse("RegCloseKey on a key that is not open");
    return ERROR_SUCCESS;
}

// --- event log ----------------------------------------------------------------------------------

HANDLE RegisterEventSourceW(LPCWSTR serverName, LPCWSTR sourceName) {
    InPlatform in;
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    ++w.registerCalls;
    if (serverName != nullptr) misuse("RegisterEventSourceW: the library opens sources on the local computer only");
    if (w.faults.registerEventSource || sourceName == nullptr) return nullptr;
    HANDLE h = reinterpret_cast<HANDLE>(w.nextHandle += 16);
    w.sources[h].name = sourceName;
    return h;
}

BOOL ReportEventW(HANDLE eventLog, WORD type, WORD category, DWORD eventId, PSID userSid,
                  WORD numStrings, DWORD dataSize, LPCWSTR* strings, LPVOID rawData) {
    InPlatform in;
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    ++w.reportCalls;
    auto source = w.sources.find(eventLog);
    // Checked before the fault and the recording switch, so a bad handle aborts even with
    // recording off, and an injected failure still returns FALSE then.
    if (source == w.sources.end()) misuse("ReportEventW on a handle that is not an open event source");
    if (w.faults.reportEvent) return FALSE;
    if (!w.recording) return TRUE;
    Record r;
    r.source = eventLog;
    r.sourceName = source->second.name;
    r.type = type;
    r.category = category;
    r.eventId = eventId;
    r.userSid = userSid;
    r.numStrings = numStrings;
    r.dataSize = dataSize;
    // Kept only as the pointer that was passed, like rawData below; the caller's memory may be
    // gone by the time a test looks. The strings themselves are copied next.
    r.stringsArray = strings;
    r.rawData = rawData;
    for (WORD i = 0; i < numStrings && strings != nullptr; ++i)
        r.strings.emplace_back(strings[i] ? strings[i] : u"(null)");
    w.records.push_back(std::move(r));
    return TRUE;
}

BOOL DeregisterEventSource(HANDLE eventLog) {
    InPlatform in;
    World& w = world();
    std::lock_guard<std::mutex> g(w.mutex);
    ++w.deregisterCalls;
    // The handle is erased before the fault is consulted, so a retry after a FALSE result aborts
    // here.
    if (w.sources.erase(eventLog) == 0) misuse("DeregisterEventSource on a handle that is not open");
    return w.faults.deregisterEventSource ? FALSE : TRUE;
}
