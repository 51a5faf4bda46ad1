// The sample host: loads systemlogger.dll the way a server process of the product does, starts it
// with a parameter line, writes a few events, reads and changes the parameters, shows the
// registration as it now stands in the registry, and stops the library.
//
//   demo_host.exe [parameter line options]      default: -sourcename Demo -numcategories 42
//
// The whole command line (program name first) is the parameter line.
#include "tests/windows/dll.h"

#include <cstdio>
#include <string>

namespace {

SystemLoggerDll dll;

// One line: the call, its result code by name, and the string it handed back, if any.
void show(const std::string& call, int32_t result, const SL_CHAR* text = nullptr) {
    std::printf("  %-58s %s", call.c_str(), ResultName(result));
    if (text) std::printf(" \"%ls\"", text);
    std::printf("\n");
}

void showParam(const char* name) {
    SL_CHAR* value = nullptr;
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    int32_t r = dll.GetParam(wide.c_str(), &value);
    show(std::string("GetParam(\"") + name + "\")", r, value);
    if (value) dll.FreeString(value);
}

void showRegistration(const std::wstring& source) {
    const std::wstring key = L"System\\CurrentControlSet\\Services\\EventLog\\Application\\Orvanta_" + source;
    std::printf("Registration: HKEY_LOCAL_MACHINE\\%ls\n", key.c_str());
    for (const wchar_t* name : {L"CategoryCount", L"CategoryMessageFile", L"EventMessageFile", L"TypesSupported"}) {
        BYTE data[2048];
        DWORD size = sizeof data, type = 0;
        LSTATUS s = RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size);
        if (s != ERROR_SUCCESS) std::printf("  %-20ls (missing)\n", name);
        else if (type == REG_DWORD) std::printf("  %-20ls REG_DWORD  %lu\n", name, *reinterpret_cast<DWORD*>(data));
        else std::printf("  %-20ls REG_SZ     %ls\n", name, reinterpret_cast<wchar_t*>(data));
    }
}

// What an event viewer shows for the record: the text of the id from the DLL's own catalog, in
// English, with the insertion string that reached the event log in place of %1.
void showRendered(DWORD eventId, const wchar_t* written) {
    wchar_t text[512];
    DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(written)};
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, dll.module, eventId,
                             MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, 512,
                             reinterpret_cast<va_list*>(args));
    if (n == 0) std::printf("    (no text for %lu: error %lu)\n", eventId, GetLastError());
    else std::printf("    a viewer shows: %ls", text);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // in step with Wine's own output on stderr
    if (!dll.load()) {
        std::printf("cannot load systemlogger.dll or resolve its exports (error %lu)\n", GetLastError());
        return 2;
    }
    std::wstring line = GetCommandLineW();
    if (argc < 2) line = L"\"" + std::wstring(argv[0]) + L"\" -sourcename Demo -numcategories 42";
    std::printf("systemlogger interface version %d\n", dll.GetDLLVersion());
    std::printf("Parameter line: %ls\n", line.c_str());

    int32_t started = dll.Initialize(line.c_str());
    show("Initialize(parameter line)", started);
    if (started != SL_OK) return 1;

    SL_CHAR* name = nullptr;
    dll.GetParam(L"sourcename", &name);
    const std::wstring source = name ? name : L"";
    if (name) dll.FreeString(name);
    showRegistration(source);

    std::printf("Events:\n");
    // The road of one event: a file name that holds "%1" goes to the event log as "% 1".
    const SL_CHAR* file[] = {L"C:\\Reports\\Sales %1 Quarter.rpt"};
    show("Log(0 error, category 1, 33003 \"Unable to open file %1.\")", dll.Log(0, 1, 33003, 1, file));
    showRendered(33003, L"C:\\Reports\\Sales % 1 Quarter.rpt");
    const SL_CHAR* audit[] = {L"Audit of the nightly run"};
    show("Log(1 audit success, category 40, 35303)", dll.Log(1, 40, 35303, 1, audit));
    const SL_CHAR* warning[] = {L"Report print engine"};
    show("Log(2 warning, category 16, 35302)", dll.Log(2, 16, 35302, 1, warning));
    const SL_CHAR* info[] = {L"Demo host started"};
    show("Log(3 information, category 1, 33000)", dll.Log(3, 1, 33000, 1, info));
    show("Log(4, ...) (no such severity)", dll.Log(4, 1, 33000, 1, info));
    show("Trace()", dll.Trace());

    std::printf("Parameters:\n");
    SL_CHAR* list = nullptr;
    const int32_t listed = dll.GetParamList(&list);
    show("GetParamList()", listed, list);
    if (list) dll.FreeString(list);
    showParam("sourcename");
    showParam("numcategories");
    show("SetParam(\"sourcename\", \"DemoRenamed\")", dll.SetParam(L"sourcename", L"DemoRenamed"));
    show("SetParam(\"numcategories\", \"12\")", dll.SetParam(L"numcategories", L"12"));
    show("SetParam(\"numcategories\", \"twelve\")", dll.SetParam(L"numcategories", L"twelve"));
    showParam("sourcename");
    showParam("numcategories");
    showParam("SourceName");
    show("Log(3, category 1, 33000) after the rename", dll.Log(3, 1, 33000, 1, info));
    std::printf("  (events still go to Orvanta_%ls, the source registered at start; the registry is unchanged:)\n",
                source.c_str());
    showRegistration(source);

    show("Terminate()", dll.Terminate());
    show("Log(...) after Terminate", dll.Log(3, 1, 33000, 1, info));
    return 0;
}
