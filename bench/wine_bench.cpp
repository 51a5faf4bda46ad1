// The real systemlogger.dll under Wine: Log, called through the export a host resolves, against
// its floor built in this host (EnterCriticalSection, each string read once to its NUL, a direct
// ReportEventW with the same arguments, LeaveCriticalSection), and beside the peer a C++ host
// would otherwise pick: spdlog's win_eventlog_sink, writing the same strings as one message.
// Wine's ReportEventW stores nothing and, with Wine's debug output off, does almost nothing: what
// remains is each side's own cost.
//
//   wine_bench.exe [--brief] [TEXT]   --brief: a few calls only, to show that it still runs;
//                                     TEXT: only the case of that name, or else the cases whose
//                                     names hold it
//
// The sides are measured in alternation, round after round. A row on one thread takes each
// side's fastest round, since on a shared machine noise only ever adds time; a row on several
// threads takes each side's median round, since a contended run that happens to go fast is luck.
#include "dll.h"
#include "table.h"

#include <windows.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/win_eventlog_sink.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

CRITICAL_SECTION floorSection;
HANDLE floorSource = nullptr;

[[gnu::noipa]] int32_t FloorLog(WORD type, int32_t category, int32_t eventId, uint32_t n, const SL_CHAR** strings) {
    EnterCriticalSection(&floorSection);
    for (uint32_t i = 0; i < n; ++i) {
        const SL_CHAR* s = strings[i];
        while (*s != 0) ++s;
        asm volatile("" : : "r"(s) : "memory");  // the read is kept
    }
    BOOL written = ReportEventW(floorSource, type, static_cast<WORD>(category & 0xFFFF), static_cast<DWORD>(eventId),
                                nullptr, static_cast<WORD>(n), 0, const_cast<LPCWSTR*>(strings), nullptr);
    LeaveCriticalSection(&floorSection);
    return written ? SL_OK : SL_FAILED;
}

// The peer: one logger with spdlog's event-log sink (its own mutex, for any thread), the message
// nothing but the text (pattern "%v"), which the sink writes as one insertion string. A host
// with wide strings formats them with spdlog's wide interface, which converts to UTF-8, and the
// sink converts back to call ReportEventW.
std::shared_ptr<spdlog::logger> MakePeer() {
    auto sink = std::make_shared<spdlog::sinks::win_eventlog_sink_mt>("Orvanta_WineBenchPeer", 33003);
    auto logger = std::make_shared<spdlog::logger>("peer", sink);
    logger->set_pattern("%v");
    return logger;
}

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart);
}

// Wall-clock ns per call of `calls` calls of `call` on each of `threads` threads started together.
double Run(int threads, long calls, const std::function<void()>& call) {
    if (threads == 1) {
        double t0 = Now();
        for (long i = 0; i < calls; ++i) call();
        return (Now() - t0) / static_cast<double>(calls);
    }
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            ready.fetch_add(1);
            while (!go.load()) {
            }
            for (long i = 0; i < calls; ++i) call();
        });
    while (ready.load() != threads) {
    }
    double t0 = Now();
    go.store(true);
    for (std::thread& t : pool) t.join();
    return (Now() - t0) / (static_cast<double>(calls) * threads);
}

double Fastest(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const SL_CHAR* kTwoPlain[] = {L"alpha", L"C:\\Reports\\q1.rpt"};
const SL_CHAR* kNineOneMarker[] = {L"reportsrv",        L"C:\\Reports\\q1.rpt", L"42",
                                   L"C:\\data\\%1.rpt", L"user17",              L"2024-05-01 10:22:31",
                                   L"0x80004005",       L"Access is denied.",   L"quarterly"};

struct Case {
    std::string what;
    uint32_t n;
    const SL_CHAR** strings;
    int threads;
    double floorGoal;  // largest library / floor, NAN when none
    double peerGoal;   // largest library / peer, NAN when none; no peer row for NAN either way
    bool peer;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool brief = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--brief") == 0) {
            brief = true;
        } else {
            for (const wchar_t* c = argv[i]; *c; ++c) only += static_cast<char>(*c);
        }
    }

    SystemLoggerDll dll;
    if (!dll.load()) {
        std::puts("cannot load systemlogger.dll and its exports");
        return 2;
    }
    if (dll.Initialize(L"wine_bench.exe -sourcename WineBench -numcategories 42") != SL_OK) {
        std::puts("Initialize failed");
        return 2;
    }
    InitializeCriticalSection(&floorSection);
    floorSource = RegisterEventSourceW(nullptr, L"Orvanta_WineBenchFloor");
    if (floorSource == nullptr) {
        std::puts("RegisterEventSourceW failed");
        return 2;
    }
    const std::shared_ptr<spdlog::logger> peer = MakePeer();

    const std::wstring longText(2000, L'a');
    const SL_CHAR* kLong[] = {longText.c_str(), longText.c_str()};
    const Case cases[] = {
        {"Log, 0 strings", 0, nullptr, 1, NAN, NAN, false},
        {"Log, 2 short strings, no marker", 2, kTwoPlain, 1, 1.25, NAN, true},
        {"Log, 9 strings, 1 with a marker", 9, kNineOneMarker, 1, 2.0, NAN, true},
        {"Log, 2 strings of 2000 units, no marker", 2, kLong, 1, 1.0, NAN, false},
        {"Log, 9 strings, 1 with a marker, 4 threads", 9, kNineOneMarker, 4, 2.0, 0.5, true},
        {"Log, 9 strings, 1 with a marker, 8 threads", 9, kNineOneMarker, 8, NAN, NAN, true},
    };
    const bool exact = std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.what == only; });
    std::vector<benchtable::Row> rows, peerRows;
    int failures = 0;
    for (const Case& c : cases) {
        if (exact ? c.what != only : c.what.find(only) == std::string::npos) continue;
        const SL_CHAR** s = c.strings;
        const std::function<void()> library = [&] { dll.Log(3, 1, 33003, c.n, s); };
        const std::function<void()> floor = [&] { FloorLog(EVENTLOG_INFORMATION_TYPE, 1, 33003, c.n, s); };
        std::function<void()> peerCall;
        if (c.n == 2) {
            peerCall = [&] { peer->info(L"{} {}", s[0], s[1]); };
        } else if (c.n == 9) {
            peerCall = [&] { peer->info(L"{} {} {} {} {} {} {} {} {}", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]); };
        }
        if (dll.Log(3, 1, 33003, c.n, s) != SL_OK || FloorLog(EVENTLOG_INFORMATION_TYPE, 1, 33003, c.n, s) != SL_OK) {
            std::printf("%s: a call did not answer SL_OK\n", c.what.c_str());
            ++failures;
            continue;
        }
        const int rounds = brief ? 2 : c.threads == 1 ? 25 : 15;
        const long calls = brief ? 500 : c.threads == 1 ? 200000 : 20000;  // per round and thread
        std::vector<double> libraryNs, floorNs, peerNs;
        for (int round = 0; round < rounds; ++round) {
            libraryNs.push_back(Run(c.threads, calls, library));
            floorNs.push_back(Run(c.threads, calls, floor));
            if (c.peer) peerNs.push_back(Run(c.threads, c.threads == 1 ? calls / 10 : calls, peerCall));
        }
        const bool one = c.threads == 1;
        char note[96];
        std::snprintf(note, sizeof note, "%s of %d rounds of %ld calls%s", one ? "fastest" : "median", rounds, calls,
                      one ? "" : " per thread");
        const double lib = one ? Fastest(libraryNs) : Median(libraryNs);
        rows.push_back({c.what + " (DLL under Wine)", lib, one ? Fastest(floorNs) : Median(floorNs), c.floorGoal, note});
        if (c.peer) {
            std::snprintf(note, sizeof note, "%s of %d rounds; peer: %ld calls a round%s", one ? "fastest" : "median",
                          rounds, one ? calls / 10 : calls, one ? "" : " per thread");
            peerRows.push_back({c.what + ", beside spdlog (DLL under Wine)", lib, one ? Fastest(peerNs) : Median(peerNs),
                                c.peerGoal, note});
        }
    }
    int missed = benchtable::print("Under Wine: the real DLL against the floor built in the host (ns per call; "
                                   "wall-clock ns per call on several threads)", rows);
    missed += benchtable::print("Under Wine: the real DLL beside spdlog's win_eventlog_sink writing the same strings "
                                "as one message (ns per call)", peerRows, "spdlog");
    std::printf("\nwine goals missed: %d\n", missed);

    DeregisterEventSource(floorSource);
    DeleteCriticalSection(&floorSection);
    dll.Terminate();
    return failures == 0 ? 0 : 1;
}
