// Writes a fixed set of events through the real DLL, for check_log_channel.sh, which reads what
// Wine's ReportEventW received from its debug channels. Exit status 0 when every call answered
// as expected.
#include "dll.h"

#include <cstdio>
#include <cstring>

int wmain() {
    SystemLoggerDll dll;
    if (!dll.load()) {
        std::puts("cannot load systemlogger.dll");
        return 2;
    }
    int failures = 0;
    auto expect = [&](const char* what, int32_t got, int32_t want) {
        std::printf("%s: %s\n", what, ResultName(got));
        if (got != want) ++failures;
    };
    expect("Initialize", dll.Initialize(L"log_host.exe -sourcename WineLog -numcategories 42"), SL_OK);
    const SL_CHAR* file[] = {L"C:\\data\\%1.rpt"};
    expect("Log error", dll.Log(0, 1, 33003, 1, file), SL_OK);
    const SL_CHAR* two[] = {L"alpha", L"beta"};
    expect("Log audit", dll.Log(1, 0x10003, 34405, 2, two), SL_OK);
    expect("Log warning", dll.Log(2, 15, 34404, 0, nullptr), SL_OK);
    expect("Log information", dll.Log(3, 42, static_cast<int32_t>(0xC0000000u | 35302), 0, nullptr), SL_OK);
    expect("Log bad severity", dll.Log(4, 1, 33003, 0, nullptr), SL_FAILED);
    // A string at an odd address, as a host may hand over from packed data: its units straddle
    // the aligned blocks that the DLL's walk reads, so the DLL walks it one unit at a time.
    alignas(16) static unsigned char packed[64];
    std::memcpy(packed + 1, L"odd %2 address", sizeof L"odd %2 address");
    const SL_CHAR* odd[] = {reinterpret_cast<const SL_CHAR*>(packed + 1)};
    expect("Log from an odd address", dll.Log(3, 1, 33003, 1, odd), SL_OK);
    expect("Terminate", dll.Terminate(), SL_OK);
    return failures == 0 ? 0 : 1;
}
