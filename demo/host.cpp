// The sample host: loads systemlogger.dll and resolves its exports by name, as a server process
// of the product does, starts it, writes a few events and stops it. Then it shows those events
// as an event viewer does: it finds the message files through the registration that the DLL
// wrote, loads them as data, and renders each record from the catalog in the chosen language.
//
//   demo_host.exe [--lang <tag>] [parameter line options]
//   demo_host.exe --lang list
//
// --lang picks the viewer's language (default en-US); "list" prints the languages the DLL
// carries. The options (default: -sourcename Demo -numcategories 42) follow the program name in
// the parameter line. Everything printed was read back: result codes, registry values, what
// reached ReportEventW, and the catalog's texts.
#include "systemlogger/systemlogger.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Output: UTF-8, whatever the catalog's language.

void put(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], n, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void line(const std::wstring& text) { put(text + L"\n"); }

std::wstring number(unsigned long long value) { return std::to_wstring(value); }

const wchar_t* ResultName(int32_t code) {
    switch (code) {
    case SL_OK: return L"SL_OK";
    case SL_FAILED: return L"SL_FAILED";
    case SL_NOT_INITIALIZED: return L"SL_NOT_INITIALIZED";
    case SL_UNKNOWN_PARAM: return L"SL_UNKNOWN_PARAM";
    case SL_EMPTY_VALUE: return L"SL_EMPTY_VALUE";
    case SL_NO_VALUE: return L"SL_NO_VALUE";
    default: return L"(not a result code)";
    }
}

// ---- The DLL, resolved by name.

struct Library {
    HMODULE module = nullptr;
    SL_PFN_Initialize Initialize = nullptr;
    SL_PFN_Terminate Terminate = nullptr;
    SL_PFN_Log Log = nullptr;
    SL_PFN_GetParamList GetParamList = nullptr;
    SL_PFN_GetParam GetParam = nullptr;
    SL_PFN_SetParam SetParam = nullptr;
    SL_PFN_FreeString FreeString = nullptr;
    SL_PFN_GetDLLVersion GetDLLVersion = nullptr;

    template <class F>
    bool resolve(F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        return f != nullptr;
    }

    bool load() {
        module = LoadLibraryW(L"systemlogger.dll");
        return module != nullptr && resolve(Initialize, "Initialize") && resolve(Terminate, "Terminate") &&
               resolve(Log, "Log") && resolve(GetParamList, "GetParamList") && resolve(GetParam, "GetParam") &&
               resolve(SetParam, "SetParam") && resolve(FreeString, "FreeString") &&
               resolve(GetDLLVersion, "GetDLLVersion");
    }

    // A parameter's value as the DLL returns it, or its result code's name in brackets.
    std::wstring param(const wchar_t* name) {
        SL_CHAR* value = nullptr;
        const int32_t r = GetParam(name, &value);
        std::wstring text = r == SL_OK ? L"\"" + std::wstring(value) + L"\"" : L"(" + std::wstring(ResultName(r)) + L")";
        if (value) FreeString(value);
        return text;
    }
};

Library dll;

// ---- What reaches ReportEventW.
//
// On Windows the event log keeps each record and a viewer reads it back from there. Wine's event
// log keeps nothing, so this host reads each record where it leaves the DLL: the DLL's import of
// ReportEventW is pointed at RecordReport, which keeps a copy and passes the call on unchanged.

struct Record {
    WORD type;
    WORD category;
    DWORD eventId;
    std::vector<std::wstring> strings;
};

std::vector<Record> records;
decltype(&ReportEventW) realReportEventW = nullptr;

BOOL WINAPI RecordReport(HANDLE source, WORD type, WORD category, DWORD eventId, PSID user, WORD numStrings,
                         DWORD dataSize, LPCWSTR* strings, LPVOID data) {
    try {
        Record record{type, category, eventId, {}};
        for (WORD i = 0; i < numStrings; ++i) record.strings.emplace_back(strings[i]);
        records.push_back(std::move(record));
    } catch (...) {
        // Out of memory: the record is written all the same, only not shown.
    }
    return realReportEventW(source, type, category, eventId, user, numStrings, dataSize, strings, data);
}

// Points module's import of advapi32's ReportEventW at RecordReport. False when it has none.
bool RecordReportsOf(HMODULE module) {
    BYTE* base = reinterpret_cast<BYTE*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* from = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); from->Name != 0;
         ++from) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + from->Name), "advapi32.dll") != 0) continue;
        auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->OriginalFirstThunk);
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "ReportEventW") != 0) continue;
            DWORD protection;
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection))
                return false;
            realReportEventW = reinterpret_cast<decltype(realReportEventW)>(slot->u1.Function);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(&RecordReport);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

// ---- The registration, as the DLL wrote it.

const std::wstring kSources = L"System\\CurrentControlSet\\Services\\EventLog\\Application\\";

bool readValue(const std::wstring& key, const wchar_t* name, std::wstring& text) {
    BYTE data[2048];
    DWORD size = sizeof data, type = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_DWORD | RRF_NOEXPAND, &type,
                     data, &size) != ERROR_SUCCESS)
        return false;
    if (type == REG_DWORD) text = L"REG_DWORD " + number(*reinterpret_cast<DWORD*>(data));
    else text = reinterpret_cast<wchar_t*>(data);
    return true;
}

// ---- The catalog, as a viewer reads it.

// The text of id in language, with the record's strings at its markers; false, and the error in
// text, when the file has none. A marker beyond the record's strings stays as it stands, as a
// viewer leaves it.
bool format(HMODULE file, DWORD id, LANGID language, const std::vector<std::wstring>& strings, std::wstring& text) {
    std::vector<std::wstring> markers;
    std::vector<DWORD_PTR> args;
    for (const std::wstring& s : strings) args.push_back(reinterpret_cast<DWORD_PTR>(s.c_str()));
    for (std::size_t n = strings.size() + 1; n <= 99; ++n) markers.push_back(L"%" + number(n));
    for (const std::wstring& m : markers) args.push_back(reinterpret_cast<DWORD_PTR>(m.c_str()));
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY |
                                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                   file, id, language, reinterpret_cast<wchar_t*>(&buffer), 0,
                                   reinterpret_cast<va_list*>(args.data()));
    if (n == 0) {
        text = L"(none: error " + number(GetLastError()) + L")";
        return false;
    }
    text.assign(buffer, n);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return true;
}

std::wstring tagOf(LANGID language) {
    wchar_t tag[LOCALE_NAME_MAX_LENGTH];
    if (LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), tag, LOCALE_NAME_MAX_LENGTH, 0) == 0)
        return L"0x" + number(language);
    return tag;
}

BOOL CALLBACK addLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<LANGID>*>(list)->push_back(language);
    return TRUE;
}

// The languages of the file's message table (RT_MESSAGETABLE, id 1), in the file's order.
std::vector<LANGID> languagesOf(HMODULE file) {
    std::vector<LANGID> list;
    EnumResourceLanguagesW(file, MAKEINTRESOURCEW(11) /* RT_MESSAGETABLE */, MAKEINTRESOURCEW(1), addLanguage,
                           reinterpret_cast<LONG_PTR>(&list));
    return list;
}

const wchar_t* typeName(WORD type) {
    switch (type) {
    case EVENTLOG_ERROR_TYPE: return L"Error";
    case EVENTLOG_WARNING_TYPE: return L"Warning";
    case EVENTLOG_INFORMATION_TYPE: return L"Information";
    case EVENTLOG_AUDIT_SUCCESS: return L"Audit Success";
    case EVENTLOG_AUDIT_FAILURE: return L"Audit Failure";
    case EVENTLOG_SUCCESS: return L"Success";
    default: return L"(unknown type)";
    }
}

// Shows each record as a viewer does, from the message files of the source's registration.
int view(const std::wstring& source, LANGID language) {
    const std::wstring key = kSources + source;
    std::wstring eventFile, categoryFile;
    if (!readValue(key, L"EventMessageFile", eventFile) || !readValue(key, L"CategoryMessageFile", categoryFile)) {
        line(L"the registration names no message files");
        return 1;
    }
    HMODULE events = LoadLibraryExW(eventFile.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMODULE categories = LoadLibraryExW(categoryFile.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (events == nullptr || categories == nullptr) {
        line(L"cannot load the message files (error " + number(GetLastError()) + L")");
        return 1;
    }
    line(L"Event viewer, " + source + L", in " + tagOf(language) + L":");
    int status = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        std::wstring strings;
        for (const std::wstring& s : r.strings) strings += (strings.empty() ? L"\"" : L", \"") + s + L"\"";
        std::wstring category, text;
        if (!format(categories, r.category, language, {}, category)) status = 1;
        if (!format(events, r.eventId, language, r.strings, text)) status = 1;
        line(L"Record " + number(i + 1));
        line(L"  Type:      " + std::wstring(typeName(r.type)));
        line(L"  Category:  " + category + L" (" + number(r.category) + L")");
        line(L"  Event ID:  " + number(r.eventId));
        line(L"  Strings:   " + strings);
        line(L"  Text:      " + text);
    }
    FreeLibrary(categories);
    FreeLibrary(events);
    return status;
}

// The parameter line: the program name, then the options, each quoted when it holds a blank or is
// empty (the line's only quoting; backslashes are literal).
std::wstring parameterLine(const wchar_t* program, const std::vector<std::wstring>& options) {
    std::wstring result = L"\"" + std::wstring(program) + L"\"";
    for (const std::wstring& o : options) {
        const bool quote = o.empty() || o.find(L' ') != std::wstring::npos;
        result += quote ? L" \"" + o + L"\"" : L" " + o;
    }
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring lang = L"en-US";
    std::vector<std::wstring> options;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--lang" && i + 1 < argc) lang = argv[++i];
        else options.emplace_back(argv[i]);
    }
    if (options.empty()) options = {L"-sourcename", L"Demo", L"-numcategories", L"42"};

    if (!dll.load()) {
        std::fprintf(stderr, "cannot load systemlogger.dll or resolve its exports (error %lu)\n", GetLastError());
        return 2;
    }
    const std::vector<LANGID> carried = languagesOf(dll.module);
    if (lang == L"list") {
        for (LANGID l : carried) line(tagOf(l));
        return 0;
    }
    const LANGID language = LANGIDFROMLCID(LocaleNameToLCID(lang.c_str(), 0));
    bool found = false;
    for (LANGID l : carried) found = found || l == language;
    if (language == 0 || !found) {
        std::fprintf(stderr, "systemlogger.dll carries no %ls; --lang list shows the languages it carries\n",
                     lang.c_str());
        return 2;
    }
    if (!RecordReportsOf(dll.module)) {
        std::fprintf(stderr, "systemlogger.dll imports no ReportEventW\n");
        return 2;
    }

    const std::wstring paramLine = parameterLine(argv[0], options);
    line(L"systemlogger interface version " + number(static_cast<unsigned long long>(dll.GetDLLVersion())));
    line(L"Initialize(" + paramLine + L"): " + ResultName(dll.Initialize(paramLine.c_str())));
    SL_CHAR* name = nullptr;
    if (dll.GetParam(L"sourcename", &name) != SL_OK) return 1;
    const std::wstring source = L"Orvanta_" + std::wstring(name);
    dll.FreeString(name);

    line(L"Registration: HKEY_LOCAL_MACHINE\\" + kSources + source);
    for (const wchar_t* value : {L"CategoryCount", L"CategoryMessageFile", L"EventMessageFile", L"TypesSupported"}) {
        std::wstring text;
        line(L"  " + std::wstring(value) + L": " + (readValue(kSources + source, value, text) ? text : L"(missing)"));
    }

    // The road of one event: a file name that holds "%1" reaches the event log as "% 1".
    const SL_CHAR* file[] = {L"C:\\Reports\\Sales %1 Quarter.rpt"};
    const SL_CHAR* audit[] = {L"Audit of the nightly run"};
    const SL_CHAR* counts[] = {L"70000", L"3"};
    const SL_CHAR* started[] = {L"Demo host started"};
    line(L"Log(error, 1, 33003): " + std::wstring(ResultName(dll.Log(0, 1, 33003, 1, file))));
    line(L"Log(audit success, 40, 35303): " + std::wstring(ResultName(dll.Log(1, 40, 35303, 1, audit))));
    line(L"Log(warning, 15, 34405): " + std::wstring(ResultName(dll.Log(2, 15, 34405, 2, counts))));
    line(L"Log(information, 1, 33000): " + std::wstring(ResultName(dll.Log(3, 1, 33000, 1, started))));
    line(L"Log(4, 1, 33000): " + std::wstring(ResultName(dll.Log(4, 1, 33000, 1, started))));

    SL_CHAR* list = nullptr;
    const int32_t listed = dll.GetParamList(&list);
    line(L"GetParamList: " + std::wstring(ResultName(listed)) + L" \"" + (list ? list : L"") + L"\"");
    if (list) dll.FreeString(list);
    line(L"GetParam(sourcename): " + dll.param(L"sourcename"));
    line(L"GetParam(numcategories): " + dll.param(L"numcategories"));
    line(L"SetParam(numcategories, 12): " + std::wstring(ResultName(dll.SetParam(L"numcategories", L"12"))));
    line(L"GetParam(numcategories): " + dll.param(L"numcategories"));
    line(L"Terminate: " + std::wstring(ResultName(dll.Terminate())));
    line(L"");
    return view(source, language);
}
