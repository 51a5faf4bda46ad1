// The message catalog of the real systemlogger.dll, read as an event viewer reads it: the
// languages of RT_MESSAGETABLE 1, every text of every language through FormatMessageW, a sample
// of texts rendered with insertion strings, missing ids, and the version resource with BuildDate.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Language {
    const char* tag;
    uint16_t langid;
};

const Language kLanguages[] = {
#define CATALOG_LANGUAGE(tag, langid, name) {tag, langid},
#include "languages.inc"
#undef CATALOG_LANGUAGE
};

std::string textsPath(const char* tag) { return std::string(CATALOG_TEXTS_DIR) + "/" + tag + ".txt"; }

bool hasTextFile(const Language& language) {
    return GetFileAttributesA(textsPath(language.tag).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The lines of a text file: id -> text, decoded from UTF-8 with the system's own converter.
std::map<DWORD, std::wstring> readTexts(const Language& language) {
    std::map<DWORD, std::wstring> texts;
    std::ifstream in(textsPath(language.tag), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string utf8 = line.substr(tab + 1);
        std::wstring text(utf8.size(), L'\0');
        const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                          text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<size_t>(n));
        texts[static_cast<DWORD>(std::stoul(line.substr(0, tab)))] = text;
    }
    return texts;
}

// FormatMessageW as a viewer calls it for the text alone. Sets `error` to GetLastError on failure.
bool formatMessage(HMODULE module, DWORD id, uint16_t langid, std::wstring& text, DWORD& error) {
    wchar_t buffer[2048];
    SetLastError(0xDEADBEEF);
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, module, id, langid,
                                   buffer, 2048, nullptr);
    error = n == 0 ? GetLastError() : 0;
    text.assign(buffer, n);
    return n != 0;
}

// For failure messages: the UTF-16 text as UTF-8, CR and LF shown as \r and \n.
std::string narrow(const std::wstring& text) {
    std::wstring shown;
    for (wchar_t c : text) {
        if (c == L'\r') shown += L"\\r";
        else if (c == L'\n') shown += L"\\n";
        else shown += c;
    }
    std::string out(shown.size() * 3, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, shown.data(), static_cast<int>(shown.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

// The raw MESSAGE_RESOURCE_DATA of one language, through the loader's own resource functions.
std::vector<uint8_t> messageTable(HMODULE module, uint16_t langid) {
    HRSRC resource = FindResourceExW(module, MAKEINTRESOURCEW(11), MAKEINTRESOURCEW(1), langid);
    if (resource == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
    if (bytes == nullptr) return {};
    return std::vector<uint8_t>(bytes, bytes + SizeofResource(module, resource));
}

// The text of an entry found as a message-table reader finds it: the first block whose HighId is
// at least the id, then its entries stepped over by Length; the text runs to its first NUL.
// "(no entry)" or "(malformed)" otherwise.
std::wstring entryText(const std::vector<uint8_t>& data, DWORD id) {
    const auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, &data[at], 4);
        return v;
    };
    if (data.size() < 4) return L"(malformed)";
    const uint32_t blocks = u32(0);
    for (uint32_t b = 0; b < blocks && 4 + 12 * (b + 1) <= data.size(); ++b) {
        const uint32_t low = u32(4 + 12 * b), high = u32(8 + 12 * b);
        if (high < id) continue;
        if (low > id) return L"(no entry)";
        size_t offset = u32(12 + 12 * b);
        for (DWORD step = 0; step < id - low; ++step) {
            if (offset + 4 > data.size()) return L"(malformed)";
            offset += static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
        }
        if (offset + 4 > data.size()) return L"(malformed)";
        const size_t length = static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
        if (length < 4 || offset + length > data.size()) return L"(malformed)";
        std::wstring text;
        for (size_t at = offset + 4; at + 2 <= offset + length; at += 2) {
            const auto unit = static_cast<wchar_t>(data[at] | (data[at + 1] << 8));
            if (unit == 0) break;
            text += unit;
        }
        return text;
    }
    return L"(no entry)";
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<uint16_t>*>(param)->push_back(language);
    return TRUE;
}

class Catalog : public testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryExW(L"systemlogger.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module != nullptr) FreeLibrary(module);
    }
    HMODULE module = nullptr;
};

TEST_F(Catalog, HoldsOneInstancePerTextFileInLangidOrder) {
    std::vector<uint16_t> expected;
    for (const Language& language : kLanguages)
        if (hasTextFile(language)) expected.push_back(language.langid);
    ASSERT_FALSE(expected.empty()) << "no text file found under " << CATALOG_TEXTS_DIR;
    std::vector<uint16_t> found;
    ASSERT_TRUE(EnumResourceLanguagesW(module, MAKEINTRESOURCEW(11), MAKEINTRESOURCEW(1), collectLanguage,
                                       reinterpret_cast<LONG_PTR>(&found)))
        << GetLastError();
    EXPECT_EQ(found, expected);
}

TEST_F(Catalog, EveryTextOfEveryLanguageReadsBackWithCrLf) {
    for (const Language& language : kLanguages) {
        if (!hasTextFile(language)) continue;
        const std::map<DWORD, std::wstring> texts = readTexts(language);
        EXPECT_EQ(texts.size(), 4219u) << language.tag;
        const std::vector<uint8_t> data = messageTable(module, language.langid);
        ASSERT_FALSE(data.empty()) << language.tag;
        int mismatches = 0;
        for (const auto& [id, text] : texts) {
            const std::wstring expected = text + L"\r\n";
            std::wstring read;
            DWORD error = 0;
            const bool ok = formatMessage(module, id, language.langid, read, error);
            const std::wstring entry = entryText(data, id);
            // FormatMessageW reads a "%" before the line end as an escape of the CR and renders
            // "%User%\r\n" as "%User%\r\r\n"; for those texts the entry itself is compared exactly
            // and the rendering only has to begin with the text.
            const bool percentAtEnd = !text.empty() && text.back() == L'%' &&
                                      (text.size() < 2 || text[text.size() - 2] != L'%');
            const bool rendered = ok && (percentAtEnd ? read.compare(0, text.size(), text) == 0 : read == expected);
            if (rendered && entry == expected) continue;
            if (++mismatches <= 10)
                ADD_FAILURE() << language.tag << " id " << id << ": entry \"" << narrow(entry) << "\", "
                              << (ok ? "FormatMessageW \"" + narrow(read) + "\"" : "error " + std::to_string(error));
        }
        EXPECT_EQ(mismatches, 0) << language.tag;
    }
}

// The insertion strings of the rendering test: a distinct non-ASCII string for each marker.
const wchar_t* const kInserts[] = {L"\u00AB1\u00BB", L"\u00AB2\u00BB", L"\u00AB3\u00BB", L"\u00AB4\u00BB", L"\u00AB5\u00BB",
                                   L"\u00AB6\u00BB", L"\u00AB7\u00BB", L"\u00AB8\u00BB", L"\u00AB9\u00BB"};

// What a viewer shows for `text` with kInserts, by FormatMessageW's documented rules: %n and
// %n!s! give insertion string n, "%%" one percent sign, and a percent sign before any other
// character that character alone (so a placeholder "%User%" shows "User"). `open` is set when
// the text ends in a lone '%', which reads the CR LF after it as an escape: the line end of such
// a rendering is Wine's own and not compared. Sets `modelled` to false for a format other than s.
std::wstring expectedRendering(const std::wstring& text, bool& open, bool& modelled) {
    std::wstring out;
    open = false;
    modelled = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            open = true;
            return out;
        }
        if (text[i] < L'1' || text[i] > L'9') {
            out += text[i];
            continue;
        }
        const size_t number = static_cast<size_t>(text[i] - L'0');
        if (i + 1 < text.size() && text[i + 1] == L'!') {
            const size_t close = text.find(L'!', i + 2);
            modelled = modelled && close != std::wstring::npos && text.compare(i + 2, close - i - 2, L"s") == 0;
            i = close == std::wstring::npos ? text.size() : close;
        }
        out += kInserts[number - 1];
    }
    return out + L"\r\n";
}

// The sample: the first id of every run of the id list, the first text of each highest marker
// %1 to %9, and the texts that show the catalog's marker forms: %1!s! (45319), "%%" (64023,
// 64024), the placeholders (47643 to 47645), a repeated marker (50077) and the gap (61065).
std::vector<DWORD> renderingSample(const std::map<DWORD, std::wstring>& english) {
    std::vector<DWORD> sample = {45319, 64023, 64024, 47643, 47644, 47645, 50077, 61065};
    const struct {
        DWORD low, high;
    } runs[] = {
#define CATALOG_RUN(low, high) {low, high},
#include "blocks.inc"
#undef CATALOG_RUN
    };
    for (const auto& run : runs) sample.push_back(run.low);
    for (wchar_t highest = L'1'; highest <= L'9'; ++highest)
        for (const auto& [id, text] : english) {
            wchar_t top = 0;
            for (size_t i = 0; i + 1 < text.size(); ++i)
                if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9') top = std::max(top, text[i + 1]);
            if (top == highest) {
                sample.push_back(id);
                break;
            }
        }
    return sample;
}

// Each sampled text of each language rendered as a viewer renders a record: FormatMessageW with
// the record's insertion strings, so that a marker that does not render or a "%%" that loses its
// sign fails here.
TEST_F(Catalog, SampledTextsRenderWithInsertionStrings) {
    const Language* english = nullptr;
    for (const Language& language : kLanguages)
        if (std::strcmp(language.tag, "en-US") == 0) english = &language;
    ASSERT_NE(english, nullptr);
    const std::vector<DWORD> sample = renderingSample(readTexts(*english));
    ASSERT_GT(sample.size(), 245u + 8u);
    for (const Language& language : kLanguages) {
        if (!hasTextFile(language)) continue;
        const std::map<DWORD, std::wstring> texts = readTexts(language);
        int mismatches = 0;
        for (DWORD id : sample) {
            const auto found = texts.find(id);
            ASSERT_NE(found, texts.end()) << language.tag << " id " << id;
            bool open = false, modelled = true;
            const std::wstring expected = expectedRendering(found->second, open, modelled);
            ASSERT_TRUE(modelled) << language.tag << " id " << id << ": a printf format other than !s!";
            wchar_t buffer[4096];
            SetLastError(0xDEADBEEF);
            const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module, id,
                                           language.langid, buffer, 4096,
                                           reinterpret_cast<va_list*>(const_cast<wchar_t**>(kInserts)));
            const std::wstring read(buffer, n);
            const bool rendered = n != 0 && (open ? read.compare(0, expected.size(), expected) == 0 : read == expected);
            if (rendered) continue;
            if (++mismatches <= 10)
                ADD_FAILURE() << language.tag << " id " << id << ": text \"" << narrow(found->second)
                              << "\", expected \"" << narrow(expected) << "\", FormatMessageW "
                              << (n != 0 ? "\"" + narrow(read) + "\"" : "error " + std::to_string(GetLastError()));
        }
        EXPECT_EQ(mismatches, 0) << language.tag;
    }
}

TEST_F(Catalog, IdsOutsideTheRunsAndMissingLanguagesFail) {
    for (const Language& language : kLanguages) {
        std::wstring read;
        DWORD error = 0;
        if (!hasTextFile(language)) {
            EXPECT_FALSE(formatMessage(module, 33000, language.langid, read, error)) << language.tag;
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND)) << language.tag;
            continue;
        }
        for (DWORD id : {0u, 43u, 33022u, 35206u, 36000u, 65255u}) {
            EXPECT_FALSE(formatMessage(module, id, language.langid, read, error)) << language.tag << " id " << id;
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND)) << language.tag << " id " << id;
        }
        ASSERT_TRUE(formatMessage(module, 33000, language.langid, read, error)) << language.tag << " " << error;
        EXPECT_EQ(read, L"%1\r\n") << language.tag;
    }
}

// The version resource: the standard keys and BuildDate in the form YYYY/MM/DD:HH:MM:SS.
TEST(VersionResource, HoldsTheStandardKeysAndBuildDate) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(L"systemlogger.dll", &handle);
    ASSERT_NE(size, 0u) << GetLastError();
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(L"systemlogger.dll", 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_GE(length, sizeof(Translation));
    wchar_t block[64];
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    const auto value = [&](const wchar_t* key) {
        wchar_t* text = nullptr;
        UINT units = 0;
        if (!VerQueryValueW(info.data(), (std::wstring(block) + key).c_str(), reinterpret_cast<void**>(&text), &units))
            return std::wstring(L"(missing)");
        return std::wstring(text);
    };
    for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"InternalName", L"LegalCopyright", L"ProductName"}) {
        EXPECT_NE(value(key), L"(missing)") << key;
        EXPECT_FALSE(value(key).empty());
    }
    EXPECT_EQ(value(L"FileVersion"), L"1.0.0.0");
    EXPECT_EQ(value(L"ProductVersion"), L"1.0.0.0");
    EXPECT_EQ(value(L"OriginalFilename"), L"systemlogger.dll");

    const std::wstring date = value(L"BuildDate");
    ASSERT_EQ(date.size(), 19u) << std::string(date.begin(), date.end());
    for (size_t i = 0; i < date.size(); ++i) {
        const wchar_t expected = i == 4 || i == 7 ? L'/' : i == 10 || i == 13 || i == 16 ? L':' : L'0';
        if (expected == L'0') {
            EXPECT_TRUE(date[i] >= L'0' && date[i] <= L'9') << "position " << i;
        } else {
            EXPECT_EQ(date[i], expected) << "position " << i;
        }
    }
    const int month = std::stoi(date.substr(5, 2)), day = std::stoi(date.substr(8, 2));
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << std::string(date.begin(), date.end());
}

}  // namespace
