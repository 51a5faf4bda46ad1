// Native benchmarks: each exported operation of the library, against the stand-in with its event
// log doing no work, measured in the same run as the floor it cannot beat, that is the least work
// any correct implementation must do for the same call. At the end a table gives each ratio
// library / floor and its goal.
//
// Allocations are counted with the test allocation hook (linked in as the global operator new):
// "allocs" is the number of heap allocations per call that the measured code made.
#include "alloc_hook.h"
#include "table.h"

#include "standin/standin.h"
#include "systemlogger/guard.h"
#include "systemlogger/state.h"
#include "systemlogger/systemlogger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using Mosskit400::SWCharString;

namespace {

// --- the floors ---------------------------------------------------------------------------------

HANDLE floorSource = nullptr;
std::mutex floorLock;

// Log's floor: one plain mutex, each string read once to its NUL, ReportEventW called directly
// with the arguments Log would pass, the mutex released.
// What every floor does under its lock: each string read once, then the write Log would make.
inline int32_t ScanAndReport(WORD type, int32_t category, int32_t eventId, uint32_t n, const SL_CHAR** strings) {
    for (uint32_t i = 0; i < n; ++i) {
        const SL_CHAR* s = strings[i];
        while (*s != 0) ++s;
        benchmark::DoNotOptimize(s);
    }
    BOOL written = ReportEventW(floorSource, type, static_cast<WORD>(category & 0xFFFF), static_cast<DWORD>(eventId),
                                nullptr, static_cast<WORD>(n), 0, strings, nullptr);
    return written ? SL_OK : SL_FAILED;
}

[[gnu::noipa]] int32_t FloorLog(WORD type, int32_t category, int32_t eventId, uint32_t n, const SL_CHAR** strings) {
    std::lock_guard<std::mutex> hold(floorLock);
    return ScanAndReport(type, category, eventId, n, strings);
}

// The same with the platform's critical section in place of the plain mutex: on the stand-in that
// is a checking lock, dearer than a plain mutex, which the library must take and cannot avoid.
CRITICAL_SECTION floorSection;
[[gnu::noipa]] int32_t FloorLogPlatformLock(WORD type, int32_t category, int32_t eventId, uint32_t n,
                                            const SL_CHAR** strings) {
    EnterCriticalSection(&floorSection);
    int32_t result = ScanAndReport(type, category, eventId, n, strings);
    LeaveCriticalSection(&floorSection);
    return result;
}

// HasInsertionMarker's floor: the text read once to its NUL.
[[gnu::noipa]] std::size_t PlainScan(const WCHAR* text) {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// The parameters' floors: the same lock, the stored value, a fresh copy handed out or taken.
WCHAR* floorName = nullptr;
int32_t floorCount = 42;

[[gnu::noipa]] WCHAR* FloorGetSourceName() {
    std::lock_guard<std::mutex> hold(floorLock);
    std::size_t n = PlainScan(floorName);
    WCHAR* copy = new WCHAR[n + 1];
    std::memcpy(copy, floorName, (n + 1) * sizeof(WCHAR));
    return copy;
}

[[gnu::noipa]] WCHAR* FloorGetCount() {
    std::lock_guard<std::mutex> hold(floorLock);
    WCHAR digits[12];
    std::size_t i = sizeof digits / sizeof digits[0];
    digits[--i] = 0;
    uint32_t v = static_cast<uint32_t>(floorCount);
    do {
        digits[--i] = static_cast<WCHAR>(WIDE('0') + v % 10);
        v /= 10;
    } while (v != 0);
    std::size_t n = sizeof digits / sizeof digits[0] - i;
    WCHAR* copy = new WCHAR[n];
    std::memcpy(copy, digits + i, n * sizeof(WCHAR));
    return copy;
}

[[gnu::noipa]] void FloorSetSourceName(const WCHAR* value) {
    std::lock_guard<std::mutex> hold(floorLock);
    std::size_t n = PlainScan(value);
    WCHAR* copy = new WCHAR[n + 1];
    std::memcpy(copy, value, (n + 1) * sizeof(WCHAR));
    delete[] floorName;
    floorName = copy;
}

[[gnu::noipa]] bool FloorSetCount(const WCHAR* value) {
    std::lock_guard<std::mutex> hold(floorLock);
    int64_t v = 0;
    std::size_t i = 0;
    for (; Mosskit400::is_digit(value[i]); ++i) {
        v = v * 10 + (value[i] - WIDE('0'));
        if (v > 2147483647) return false;
    }
    if (i == 0 || value[i] != 0) return false;
    floorCount = static_cast<int32_t>(v);
    return true;
}

// --- the cases ----------------------------------------------------------------------------------

struct LogCase {
    uint32_t n;
    const SL_CHAR** strings;
};

const SL_CHAR* kTwoPlain[] = {u"alpha", u"C:\\Reports\\q1.rpt"};
const SL_CHAR* kNineOneMarker[] = {u"reportsrv",        u"C:\\Reports\\q1.rpt", u"42",
                                   u"C:\\data\\%1.rpt", u"user17",              u"2024-05-01 10:22:31",
                                   u"0x80004005",       u"Access is denied.",   u"quarterly"};
const std::u16string kLongText(2000, u'a');
const SL_CHAR* kTwoLongPlain[] = {kLongText.c_str(), kLongText.c_str()};
const LogCase kNoStrings{0, nullptr};
const LogCase kTwo{2, kTwoPlain};
const LogCase kNine{9, kNineOneMarker};
const LogCase kTwoLong{2, kTwoLongPlain};

// Text of `units` units without a marker: path-like, with a '%' that pairs with a blank.
std::u16string TextWithoutMarker(std::size_t units) {
    const std::u16string pattern = u"C:\\Reports\\Quarter 100% done\\";
    std::u16string t;
    while (t.size() < units) t += pattern;
    t.resize(units);
    return t;
}

// Text holding `markers` markers, each in a short path.
std::u16string TextWithMarkers(std::size_t markers) {
    std::u16string t;
    for (std::size_t i = 0; i < markers; ++i) t += u"C:\\data\\%1.rpt ";
    return t;
}

// Counts the allocations of the measuring loop as "allocs" per call.
class AllocationCount {
public:
    explicit AllocationCount(benchmark::State& st) : st_(st) { allochook::arm(); }
    ~AllocationCount() {
        allochook::Counts c = allochook::disarm();
        st_.counters["allocs"] = benchmark::Counter(static_cast<double>(c.allocations), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& st_;
};

void LogLibrary(benchmark::State& st, LogCase c) {
    if (Log(3, 1, 33003, c.n, c.strings) != SL_OK) st.SkipWithError("Log did not answer SL_OK");
    {
        AllocationCount count(st);
        for (auto _ : st) {
            int32_t r = Log(3, 1, 33003, c.n, c.strings);
            benchmark::DoNotOptimize(r);
        }
    }
    st.SetItemsProcessed(st.iterations());
}

void LogFloor(benchmark::State& st, LogCase c) {
    for (auto _ : st) {
        int32_t r = FloorLog(EVENTLOG_INFORMATION_TYPE, 1, 33003, c.n, c.strings);
        benchmark::DoNotOptimize(r);
    }
    st.SetItemsProcessed(st.iterations());
}

void LogFloorPlatformLock(benchmark::State& st, LogCase c) {
    for (auto _ : st) {
        int32_t r = FloorLogPlatformLock(EVENTLOG_INFORMATION_TYPE, 1, 33003, c.n, c.strings);
        benchmark::DoNotOptimize(r);
    }
    st.SetItemsProcessed(st.iterations());
}

void HasMarkerLibrary(benchmark::State& st, std::size_t units) {
    const std::u16string text = TextWithoutMarker(units);
    if (systemlogger::HasInsertionMarker(text.c_str())) st.SkipWithError("the text holds a marker");
    for (auto _ : st) {
        const WCHAR* t = text.c_str();
        benchmark::DoNotOptimize(t);
        bool found = systemlogger::HasInsertionMarker(t);
        benchmark::DoNotOptimize(found);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * units * sizeof(WCHAR)));
}

void HasMarkerFloor(benchmark::State& st, std::size_t units) {
    const std::u16string text = TextWithoutMarker(units);
    for (auto _ : st) {
        const WCHAR* t = text.c_str();
        benchmark::DoNotOptimize(t);
        std::size_t n = PlainScan(t);
        benchmark::DoNotOptimize(n);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * units * sizeof(WCHAR)));
}

// Escaping works on a copy, which has to be made anew for every call. Log writes its copies with
// WriteEscaped into room it has; the floor is a plain copy of the text into the same room. Items
// are markers: the table shows ns per marker.
void WriteEscapedLibrary(benchmark::State& st, std::size_t markers) {
    const std::u16string text = TextWithMarkers(markers);
    std::u16string room(text.size() + markers + 1, u'?');
    for (auto _ : st) {
        const WCHAR* t = text.c_str();
        benchmark::DoNotOptimize(t);
        WCHAR* end = systemlogger::WriteEscaped(t, systemlogger::FindMarkerOrNul(t), room.data(), room.data() + room.size());
        benchmark::DoNotOptimize(end);
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * markers));
}

void WriteEscapedFloor(benchmark::State& st, std::size_t markers) {
    const std::u16string text = TextWithMarkers(markers);
    std::u16string room(text.size() + markers + 1, u'?');
    for (auto _ : st) {
        const WCHAR* t = text.c_str();
        benchmark::DoNotOptimize(t);
        std::memcpy(room.data(), t, (PlainScan(t) + 1) * sizeof(WCHAR));
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * markers));
}

void GetParamLibrary(benchmark::State& st, const SL_CHAR* name) {
    SL_CHAR* value = nullptr;
    if (GetParam(name, &value) != SL_OK) st.SkipWithError("GetParam did not answer SL_OK");
    FreeString(value);
    AllocationCount count(st);
    for (auto _ : st) {
        GetParam(name, &value);
        FreeString(value);
    }
}

void SetParamLibrary(benchmark::State& st, const SL_CHAR* name, const SL_CHAR* value) {
    AllocationCount count(st);
    for (auto _ : st) {
        int32_t r = SetParam(name, value);
        benchmark::DoNotOptimize(r);
    }
}

void GetSourceNameFloor(benchmark::State& st) {
    for (auto _ : st) delete[] FloorGetSourceName();
}
void GetCountFloor(benchmark::State& st) {
    for (auto _ : st) delete[] FloorGetCount();
}
void SetSourceNameFloor(benchmark::State& st) {
    for (auto _ : st) FloorSetSourceName(u"Bench");
}
void SetCountFloor(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(FloorSetCount(u"42"));
}

const int kThreadCounts[] = {1, 2, 4, 8};

void RegisterAll() {
    // With repetitions, the table takes each benchmark's fastest repetition, since on a shared
    // machine noise only ever adds time; for 4 and 8 threads the median repetition (the library's
    // own median aggregate), since a contended run that happens to go fast is luck.
    auto reg = [](const std::string& name, auto fn, auto... args) {
        return benchmark::RegisterBenchmark(name.c_str(), fn, args...)
            ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    };
    for (auto [label, c] : {std::pair{"none", kNoStrings}, {"2_plain", kTwo}, {"9_one_marker", kNine}, {"2_long", kTwoLong}}) {
        std::string base = std::string("Log/") + label;
        reg(base + "/library", LogLibrary, c);
        reg(base + "/floor", LogFloor, c);
        reg(base + "/floor_platform_lock", LogFloorPlatformLock, c);
    }
    for (auto [label, c] : {std::pair{"2_plain", kTwo}, {"9_one_marker", kNine}})
        for (int threads : kThreadCounts) {
            const std::string base = std::string("LogThreads/") + label;
            reg(base + "/library", LogLibrary, c)->Threads(threads)->UseRealTime();
            reg(base + "/floor", LogFloor, c)->Threads(threads)->UseRealTime();
            reg(base + "/floor_platform_lock", LogFloorPlatformLock, c)->Threads(threads)->UseRealTime();
        }
    for (std::size_t units : {16, 256, 4096}) {
        reg("HasInsertionMarker/" + std::to_string(units) + "/library", HasMarkerLibrary, units);
        reg("HasInsertionMarker/" + std::to_string(units) + "/floor", HasMarkerFloor, units);
    }
    for (std::size_t markers : {1, 8, 64}) {
        reg("WriteEscaped/" + std::to_string(markers) + "/library", WriteEscapedLibrary, markers);
        reg("WriteEscaped/" + std::to_string(markers) + "/floor", WriteEscapedFloor, markers);
    }
    reg("GetParam/sourcename/library", GetParamLibrary, u"sourcename");
    reg("GetParam/sourcename/floor", GetSourceNameFloor);
    reg("GetParam/numcategories/library", GetParamLibrary, u"numcategories");
    reg("GetParam/numcategories/floor", GetCountFloor);
    reg("SetParam/sourcename/library", SetParamLibrary, u"sourcename", u"Bench");
    reg("SetParam/sourcename/floor", SetSourceNameFloor);
    reg("SetParam/numcategories/library", SetParamLibrary, u"numcategories", u"42");
    reg("SetParam/numcategories/floor", SetCountFloor);
}

// --- the table ----------------------------------------------------------------------------------

struct Result {
    double ns = NAN;      // the fastest repetition, or the one run without repetitions
    double median = NAN;  // the median repetition, when repetitions were asked for
    std::map<std::string, double> counters;
    bool aggregate = false;
};

// The console output as usual; besides, each benchmark's time per iteration for the table.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {}  // no colours: the output goes to files and logs
    std::map<std::string, Result> results;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Result& r = results[run.run_name.str()];
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") r.median = run.GetAdjustedRealTime();
                if (run.aggregate_name != "min") continue;
            } else if (r.aggregate) {
                continue;
            }
            r.ns = run.GetAdjustedRealTime();
            r.aggregate = run.run_type == Run::RT_Aggregate;
            r.counters.clear();
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const Result* find(const std::string& name) const {
        auto it = results.find(name);
        return it == results.end() ? nullptr : &it->second;
    }
};

std::string Allocations(const Result* r) {
    if (r == nullptr || !r->counters.count("allocs")) return "";
    return benchtable::format("%.0f allocs/call", r->counters.at("allocs"));
}

// Calls per second from the wall-clock time per call: for runs on several threads the benchmark
// library reports the wall-clock time divided by the calls of all threads together.
std::string Rate(double ns) { return benchtable::format("%.2f M calls/s", 1e3 / ns); }

int PrintTable(const Collector& c) {
    using benchtable::Row;
    std::vector<Row> rows, threadRows;
    auto ns = [&](const std::string& name) {
        const Result* r = c.find(name);
        return r ? r->ns : NAN;
    };
    struct LogRow {
        const char* key;
        const char* label;
        double goal;
    };
    for (const LogRow& l : {LogRow{"none", "Log, 0 strings", NAN}, LogRow{"2_plain", "Log, 2 short strings, no marker", 1.25},
                            LogRow{"9_one_marker", "Log, 9 strings, 1 with a marker", 2.0},
                            LogRow{"2_long", "Log, 2 strings of 2000 units, no marker", 1.0}}) {
        std::string base = std::string("Log/") + l.key;
        const Result* lib = c.find(base + "/library");
        rows.push_back({l.label, ns(base + "/library"), ns(base + "/floor"), l.goal, Allocations(lib)});
        rows.push_back({std::string(l.label) + ", floor with the platform lock", ns(base + "/library"),
                        ns(base + "/floor_platform_lock"), NAN, ""});
    }
    for (std::size_t units : {16, 256, 4096}) {
        std::string base = "HasInsertionMarker/" + std::to_string(units);
        rows.push_back({"HasInsertionMarker, " + std::to_string(units) + " units, no marker", ns(base + "/library"),
                        ns(base + "/floor"), units == 4096 ? 0.25 : NAN, "floor: plain scan to the NUL"});
    }
    for (std::size_t markers : {1, 8, 64}) {
        std::string m = std::to_string(markers);
        const double perMarker = static_cast<double>(markers);
        const char* unit = markers == 1 ? " marker" : " markers";
        rows.push_back({"WriteEscaped (Log's copies), " + m + unit + ", per marker",
                        ns("WriteEscaped/" + m + "/library") / perMarker, ns("WriteEscaped/" + m + "/floor") / perMarker,
                        NAN, "floor: a plain copy into the same room"});
    }
    for (const char* fn : {"GetParam", "SetParam"})
        for (const char* p : {"sourcename", "numcategories"}) {
            std::string base = std::string(fn) + "/" + p;
            rows.push_back({std::string(fn) + " " + p, ns(base + "/library"), ns(base + "/floor"), NAN,
                            Allocations(c.find(base + "/library"))});
        }
    struct ThreadRow {
        const char* key;
        const char* label;
        double goalAt4;
    };
    for (const ThreadRow& t : {ThreadRow{"2_plain", "Log, 2 strings", NAN}, ThreadRow{"9_one_marker", "Log, 9 strings, 1 with a marker", 2.0}})
        for (int threads : kThreadCounts) {
            const std::string base = std::string("LogThreads/") + t.key;
            const std::string suffix = "/real_time/threads:" + std::to_string(threads);
            const Result* lib = c.find(base + "/library" + suffix);
            const Result* floor = c.find(base + "/floor" + suffix);
            const Result* floorCs = c.find(base + "/floor_platform_lock" + suffix);
            // Contended runs are read at their median repetition, where there is one.
            const bool median = threads >= 4;
            auto at = [&](const Result* r) { return r == nullptr ? NAN : median && !std::isnan(r->median) ? r->median : r->ns; };
            const std::string label = std::string(t.label) + ", " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
            const std::string how = median ? "median; " : "";
            threadRows.push_back({label, at(lib), at(floor), threads == 4 ? t.goalAt4 : NAN,
                                  how + "library " + Rate(at(lib)) + ", floor " + Rate(at(floor))});
            threadRows.push_back({label + ", floor with the platform lock", at(lib), at(floorCs), NAN,
                                  how + "floor " + Rate(at(floorCs))});
        }
    int missed = benchtable::print("Native, against the stand-in (ns per call; per marker for the escaping rows)", rows);
    missed += benchtable::print("Native, Log from several threads at once (wall-clock ns per call = 1 / total calls per second; "
                                "4 and 8 threads: median repetition)",
                                threadRows);
    return missed;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    standin::loadModule();
    if (Initialize(u"bench.exe -sourcename Bench -numcategories 42") != SL_OK) {
        std::fprintf(stderr, "Initialize failed\n");
        return 1;
    }
    standin::setRecording(false);
    floorSource = RegisterEventSourceW(nullptr, u"Orvanta_BenchFloor");
    InitializeCriticalSection(&floorSection);
    floorName = new WCHAR[6];
    std::memcpy(floorName, u"Bench", sizeof u"Bench");

    RegisterAll();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    int missed = PrintTable(collector);
    std::printf("\nnative goals missed: %d\n", missed);

    delete[] floorName;
    DeleteCriticalSection(&floorSection);
    DeregisterEventSource(floorSource);
    Terminate();
    standin::unloadModule();
    benchmark::Shutdown();
    return 0;
}
