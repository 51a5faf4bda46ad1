/* A C host compiled the MSVC way (clang-cl) and linked by an MSVC-compatible linker (lld-link)
 * through systemlogger.lib alone: no C runtime, no other library. Its entry point's return value
 * is the exit status: 0 when every call answered as expected. */
#include <systemlogger/systemlogger.h>

unsigned long __stdcall start(void* unused) {
    const SL_CHAR* args[] = {L"C:\\Reports\\q1.rpt", L"% 1"};
    SL_CHAR* list = NULL;
    (void)unused;
    if (Initialize(L"msvc_host.exe -sourcename MsvcHost") != SL_OK) return 1;
    if (Log(2, 1, 33003, 2, args) != SL_OK) return 2;
    if (GetParamList(&list) != SL_OK || list == NULL || list[0] != L's') return 3;
    if (FreeString(list) != SL_OK) return 4;
    if (Terminate() != SL_OK) return 5;
    return GetDLLVersion() == 1 ? 0 : 6;
}
