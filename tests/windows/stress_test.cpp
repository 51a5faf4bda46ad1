// The real DLL under Wine, hammered by eight host threads calling the nine exports for a fixed
// number of operations each. A thread that holds a start of its own knows the library is started,
// so its Log, GetParam and SetParam calls must succeed; every other answer must be one its
// function can give. At the end every start is matched and the library is stopped. A deadlock
// shows as the test's ctest timeout, a crash as its exit.
//
// Wine's event log stores nothing, so the DLL's imports of RegisterEventSourceW, ReportEventW and
// DeregisterEventSource are pointed at recorders in this host, which pass each call on to Wine.
// They check what the native stress test checks on the stand-in: every record that reached the
// event log is whole and went through a source that was open, one record per Log that answered
// SL_OK, at most one source open at a time and every source closed at the end, and no two
// event-log calls at once (the DLL makes them under its lock).
//
// SL_STRESS_OPS sets the operations per thread (default 12500).
#include "dll.h"
#include "import_patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// --- the recorders ------------------------------------------------------------------------------

struct Record {
    std::wstring source;
    WORD type, category;
    DWORD eventId;
    PSID userSid;
    WORD numStrings;
    DWORD dataSize;
    LPCWSTR* stringsArray;  // as passed
    LPVOID rawData;
    std::vector<std::wstring> strings;
};

struct EventLog {
    decltype(&RegisterEventSourceW) realRegister = nullptr;
    decltype(&ReportEventW) realReport = nullptr;
    decltype(&DeregisterEventSource) realDeregister = nullptr;

    std::mutex mutex;
    struct Source {
        std::wstring name;
        HANDLE real;
    };
    std::map<HANDLE, Source> open;  // by the handle the DLL was given
    std::uintptr_t nextHandle = 0x5000;
    std::vector<Record> records;
    std::size_t registers = 0, deregisters = 0, mostOpen = 0;
    std::size_t remoteOpens = 0, closedWrites = 0, closedCloses = 0;

    std::atomic<int> inside{0};
    std::atomic<std::size_t> overlaps{0};
};
EventLog eventLog;

// Marks one event-log call for its duration, and counts a call that began while another ran.
struct InEventLog {
    InEventLog() {
        if (eventLog.inside.fetch_add(1) != 0) eventLog.overlaps.fetch_add(1);
    }
    ~InEventLog() { eventLog.inside.fetch_sub(1); }
};

HANDLE WINAPI RecordRegister(LPCWSTR server, LPCWSTR name) {
    InEventLog in;
    const HANDLE real = eventLog.realRegister(server, name);
    if (real == nullptr) return nullptr;
    std::lock_guard<std::mutex> g(eventLog.mutex);
    if (server != nullptr) ++eventLog.remoteOpens;
    const HANDLE h = reinterpret_cast<HANDLE>(eventLog.nextHandle += 16);
    eventLog.open[h] = {name ? name : L"(null)", real};
    ++eventLog.registers;
    eventLog.mostOpen = std::max(eventLog.mostOpen, eventLog.open.size());
    return h;
}

BOOL WINAPI RecordReport(HANDLE h, WORD type, WORD category, DWORD eventId, PSID userSid, WORD numStrings,
                         DWORD dataSize, LPCWSTR* strings, LPVOID rawData) {
    InEventLog in;
    HANDLE real;
    {
        std::lock_guard<std::mutex> g(eventLog.mutex);
        const auto source = eventLog.open.find(h);
        if (source == eventLog.open.end()) {
            ++eventLog.closedWrites;
            return FALSE;
        }
        Record r{source->second.name, type, category, eventId, userSid, numStrings, dataSize, strings, rawData, {}};
        for (WORD i = 0; i < numStrings && strings != nullptr; ++i) r.strings.emplace_back(strings[i] ? strings[i] : L"(null)");
        eventLog.records.push_back(std::move(r));
        real = source->second.real;
    }
    return eventLog.realReport(real, type, category, eventId, userSid, numStrings, dataSize, strings, rawData);
}

BOOL WINAPI RecordDeregister(HANDLE h) {
    InEventLog in;
    HANDLE real;
    {
        std::lock_guard<std::mutex> g(eventLog.mutex);
        const auto source = eventLog.open.find(h);
        if (source == eventLog.open.end()) {
            ++eventLog.closedCloses;
            return FALSE;
        }
        real = source->second.real;
        eventLog.open.erase(source);
        ++eventLog.deregisters;
    }
    return eventLog.realDeregister(real);
}

template <class F>
bool Patch(HMODULE module, const char* name, F recorder, F& real) {
    void* original = nullptr;
    if (!PatchImport(module, "advapi32.dll", name, reinterpret_cast<void*>(recorder), &original)) return false;
    real = reinterpret_cast<F>(original);
    return true;
}

// --- the host threads ---------------------------------------------------------------------------

constexpr int kThreads = 8;
constexpr int kMostStartsPerThread = 3;

const wchar_t* const kLines[] = {
    L"host.exe -sourcename WineStressA -numcategories 5",
    L"C:\\Hosts\\WineStressB.exe -numcategories 9",
};
const std::wstring kRegistered[] = {L"Orvanta_WineStressA", L"Orvanta_WineStressB"};

// Event ids tell the two kinds of Log call apart when the records are read back.
constexpr int32_t kPlainEvent = 1000, kMarkedEvent = 2000;
const SL_CHAR* kPlain[] = {L"plain", L"100%", L"%%1"};
const SL_CHAR* kMarked[] = {L"%1", L"x", L"a%2%%3"};
const std::vector<std::wstring> kMarkedWritten = {L"% 1", L"x", L"a% 2%%3"};

bool knownName(const wchar_t* s) {
    for (const wchar_t* n : {L"WineStressA", L"WineStressB", L"WineRenamed"})
        if (std::wcscmp(s, n) == 0) return true;
    return false;
}

std::size_t operationsPerThread() {
    if (const char* env = std::getenv("SL_STRESS_OPS")) {
        long n = std::strtol(env, nullptr, 10);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    return 12500;
}

void hostThread(const SystemLoggerDll& dll, unsigned seed, std::size_t operations, std::atomic<std::size_t>& done,
                std::atomic<std::size_t>& logsWritten) {
    std::minstd_rand random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int own = 0;
    for (std::size_t op = 0; op < operations; ++op) {
        const bool started = own > 0;
        switch (pick(10)) {
        case 0:
        case 1:
            if (own >= kMostStartsPerThread) {
                EXPECT_EQ(dll.Terminate(), SL_OK);
                --own;
            } else if (pick(4) == 0) {
                const int32_t r = dll.Initialize(L"host.exe -sourcename \"\"");
                if (started) EXPECT_EQ(r, SL_OK);
                else EXPECT_TRUE(r == SL_OK || r == SL_EMPTY_VALUE) << ResultName(r);
                if (r == SL_OK) ++own;
            } else {
                EXPECT_EQ(dll.Initialize(kLines[pick(2)]), SL_OK);
                ++own;
            }
            break;
        case 2:
            if (own > 0) {
                EXPECT_EQ(dll.Terminate(), SL_OK);
                --own;
            }
            break;
        case 3:
        case 4: {
            const bool marked = pick(2) == 0;
            const int32_t r = dll.Log(static_cast<int32_t>(pick(4)), static_cast<int32_t>(pick(42)),
                                      marked ? kMarkedEvent : kPlainEvent, 3, marked ? kMarked : kPlain);
            if (started) EXPECT_EQ(r, SL_OK);
            else EXPECT_TRUE(r == SL_OK || r == SL_NOT_INITIALIZED) << ResultName(r);
            if (r == SL_OK) logsWritten.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        case 5: {
            SL_CHAR* v = reinterpret_cast<SL_CHAR*>(1);
            const int32_t r = dll.GetParam(pick(2) ? L"sourcename" : L"numcategories", &v);
            if (started) EXPECT_TRUE(r == SL_OK || r == SL_NO_VALUE) << ResultName(r);
            else EXPECT_TRUE(r == SL_OK || r == SL_NO_VALUE || r == SL_NOT_INITIALIZED) << ResultName(r);
            if (r == SL_OK) {
                EXPECT_NE(v, nullptr);
                EXPECT_EQ(dll.FreeString(v), SL_OK);
            } else {
                EXPECT_EQ(v, nullptr);
            }
            break;
        }
        case 6: {
            SL_CHAR* v = nullptr;
            const int32_t r = dll.GetParam(L"sourcename", &v);
            if (r == SL_OK) {
                EXPECT_TRUE(knownName(v));
                dll.FreeString(v);
            }
            const int32_t s = dll.SetParam(L"sourcename", L"WineRenamed");
            if (started) EXPECT_EQ(s, SL_OK);
            else EXPECT_TRUE(s == SL_OK || s == SL_NOT_INITIALIZED) << ResultName(s);
            break;
        }
        case 7: {
            const bool bad = pick(5) == 0;
            const int32_t r = dll.SetParam(L"numcategories", bad ? L"7x" : L"12");
            const int32_t want = bad ? SL_FAILED : SL_OK;
            if (started) EXPECT_EQ(r, want);
            else EXPECT_TRUE(r == want || r == SL_NOT_INITIALIZED) << ResultName(r);
            break;
        }
        case 8: {
            SL_CHAR* list = nullptr;
            EXPECT_EQ(dll.GetParamList(&list), SL_OK);
            EXPECT_STREQ(list, L"sourcename,numcategories");
            EXPECT_EQ(dll.FreeString(list), SL_OK);
            break;
        }
        default: {
            EXPECT_EQ(dll.Trace(), SL_OK);
            EXPECT_EQ(dll.GetDLLVersion(), 1);
            EXPECT_EQ(dll.FreeString(nullptr), SL_FAILED);
            const int32_t r = dll.Log(-1, 1, 1, 0, nullptr);
            if (started) EXPECT_EQ(r, SL_FAILED);
            else EXPECT_TRUE(r == SL_FAILED || r == SL_NOT_INITIALIZED) << ResultName(r);
            break;
        }
        }
        done.fetch_add(1, std::memory_order_relaxed);
    }
    while (own-- > 0) EXPECT_EQ(dll.Terminate(), SL_OK);
}

TEST(RealDllStress, EightThreadsCallingEveryExport) {
    SystemLoggerDll dll;
    ASSERT_TRUE(dll.load()) << "systemlogger.dll or one of its exports is missing";
    // The DLL's own calls of the event log go to the recorders from here on.
    ASSERT_TRUE(Patch(dll.module, "RegisterEventSourceW", &RecordRegister, eventLog.realRegister));
    ASSERT_TRUE(Patch(dll.module, "ReportEventW", &RecordReport, eventLog.realReport));
    ASSERT_TRUE(Patch(dll.module, "DeregisterEventSource", &RecordDeregister, eventLog.realDeregister));

    const std::size_t perThread = operationsPerThread();
    std::atomic<std::size_t> done{0}, logsWritten{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(hostThread, std::cref(dll), 0xD11u + static_cast<unsigned>(t), perThread, std::ref(done),
                             std::ref(logsWritten));
    for (auto& t : threads) t.join();
    EXPECT_EQ(done.load(), perThread * kThreads);

    {
        std::lock_guard<std::mutex> g(eventLog.mutex);
        std::printf("wine stress: %d threads, %zu operations, %zu records, %zu sources opened\n", kThreads, done.load(),
                    eventLog.records.size(), eventLog.registers);
        EXPECT_EQ(eventLog.overlaps.load(), 0u) << "event-log calls made at the same time";
        EXPECT_EQ(eventLog.closedWrites, 0u) << "records written through a source that was not open";
        EXPECT_EQ(eventLog.closedCloses, 0u) << "closes of a source that was not open";
        EXPECT_EQ(eventLog.remoteOpens, 0u) << "sources opened on another computer";
        EXPECT_EQ(eventLog.mostOpen, 1u) << "sources open at once";
        EXPECT_GT(eventLog.registers, 1u);
        EXPECT_EQ(eventLog.registers, eventLog.deregisters) << "every source opened was closed";
        EXPECT_TRUE(eventLog.open.empty());

        // One record per Log that answered SL_OK, each whole.
        EXPECT_EQ(eventLog.records.size(), logsWritten.load());
        std::size_t bad = 0;
        for (const Record& r : eventLog.records) {
            const bool plain = r.eventId == static_cast<DWORD>(kPlainEvent);
            const bool ok =
                (r.source == kRegistered[0] || r.source == kRegistered[1]) &&
                (r.type == EVENTLOG_ERROR_TYPE || r.type == EVENTLOG_AUDIT_SUCCESS || r.type == EVENTLOG_WARNING_TYPE ||
                 r.type == EVENTLOG_INFORMATION_TYPE) &&
                r.category < 42 && r.numStrings == 3 && r.userSid == nullptr && r.dataSize == 0 && r.rawData == nullptr &&
                (plain ? r.stringsArray == kPlain && r.strings == std::vector<std::wstring>(kPlain, kPlain + 3)
                       : r.eventId == static_cast<DWORD>(kMarkedEvent) && r.stringsArray != kMarked &&
                             r.strings == kMarkedWritten);
            if (!ok) ++bad;
        }
        EXPECT_EQ(bad, 0u) << "records written torn or through the wrong source";
    }

    // Every start was matched by a stop: the library is stopped, and starts again as new.
    EXPECT_EQ(dll.Log(0, 1, 1, 0, nullptr), SL_NOT_INITIALIZED);
    SL_CHAR* v = reinterpret_cast<SL_CHAR*>(1);
    EXPECT_EQ(dll.GetParam(L"sourcename", &v), SL_NOT_INITIALIZED);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(dll.Terminate(), SL_OK);
    ASSERT_EQ(dll.Initialize(L"host.exe -sourcename WineStressA"), SL_OK);
    ASSERT_EQ(dll.GetParam(L"sourcename", &v), SL_OK);
    EXPECT_STREQ(v, L"WineStressA");
    dll.FreeString(v);
    EXPECT_EQ(dll.Terminate(), SL_OK);
}

}  // namespace
