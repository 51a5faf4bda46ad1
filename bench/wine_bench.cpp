// The real systemlogger.dll under Wine: Log, called through the export a host resolves, against
// its floor built in this host: EnterCriticalSection, each string read once to its NUL, a direct
// ReportEventW with the same arguments, LeaveCriticalSection. Wine's ReportEventW stores nothing
// and, with Wine's debug output off, does almost nothing: what remains is the library's own cost.
//
//   wine_bench.exe [--brief]     --brief: a few calls only, to show that it still runs
//
// Library and floor are measured in alternation, many rounds each; the table takes the fastest
// round of each, since on a shared machine noise only ever adds time.
#include "dll.h"
#include "table.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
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

struct LogCase {
    const char* what;
    uint32_t n;
    const SL_CHAR** strings;
    double goal;
};

const SL_CHAR* kTwoPlain[] = {L"alpha", L"C:\\Reports\\q1.rpt"};
const SL_CHAR* kNineOneMarker[] = {L"reportsrv",        L"C:\\Reports\\q1.rpt", L"42",
                                   L"C:\\data\\%1.rpt", L"user17",              L"2024-05-01 10:22:31",
                                   L"0x80004005",       L"Access is denied.",   L"quarterly"};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool brief = argc > 1 && std::wcscmp(argv[1], L"--brief") == 0;
    const int rounds = brief ? 2 : 25;
    const long callsPerRound = brief ? 1000 : 200000;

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

    const std::wstring longText(2000, L'a');
    const SL_CHAR* kLong[] = {longText.c_str(), longText.c_str()};
    const LogCase cases[] = {
        {"Log, 0 strings (DLL under Wine)", 0, nullptr, NAN},
        {"Log, 2 short strings, no marker (DLL under Wine)", 2, kTwoPlain, 1.5},
        {"Log, 9 strings, 1 with a marker (DLL under Wine)", 9, kNineOneMarker, NAN},
        {"Log, 2 strings of 2000 units, no marker (DLL under Wine)", 2, kLong, NAN},
    };
    std::vector<benchtable::Row> rows;
    int failures = 0;
    for (const LogCase& c : cases) {
        if (dll.Log(3, 1, 33003, c.n, c.strings) != SL_OK || FloorLog(EVENTLOG_INFORMATION_TYPE, 1, 33003, c.n, c.strings) != SL_OK) {
            std::printf("%s: a call did not answer SL_OK\n", c.what);
            ++failures;
            continue;
        }
        double library = 1e300, floor = 1e300;
        for (int round = 0; round < rounds; ++round) {
            double t0 = Now();
            for (long i = 0; i < callsPerRound; ++i) dll.Log(3, 1, 33003, c.n, c.strings);
            double t1 = Now();
            for (long i = 0; i < callsPerRound; ++i) FloorLog(EVENTLOG_INFORMATION_TYPE, 1, 33003, c.n, c.strings);
            double t2 = Now();
            library = std::min(library, (t1 - t0) / static_cast<double>(callsPerRound));
            floor = std::min(floor, (t2 - t1) / static_cast<double>(callsPerRound));
        }
        char note[96];
        std::snprintf(note, sizeof note, "fastest of %d rounds of %ld calls", rounds, callsPerRound);
        rows.push_back({c.what, library, floor, c.goal, note});
    }
    int missed = benchtable::print("Under Wine: the real DLL against the floor built in the host (ns per call)", rows);
    std::printf("\nwine goals missed: %d\n", missed);

    DeregisterEventSource(floorSource);
    DeleteCriticalSection(&floorSection);
    dll.Terminate();
    return failures == 0 ? 0 : 1;
}
