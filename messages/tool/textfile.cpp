#include "textfile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace catalog {

namespace {

std::string hexCodePoint(uint32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// Decodes one UTF-8 sequence at bytes[i]; 0 when it is not well-formed (truncated, overlong,
// a surrogate, or above U+10FFFF). Sets `cp` and returns the sequence's length.
size_t decodeUtf8(std::string_view bytes, size_t i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t b0 = byte(i);
    size_t length;
    uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, min = 0x80, cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, min = 0x800, cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, cp = b0 & 0x07u;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// A decimal id from 1 to 65535 without leading zeros; every catalog id is below 0x10000.
bool parseId(std::string_view text, uint32_t& id) {
    if (text.empty() || text.size() > 5 || text[0] == '0') return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > 0xFFFF) return false;
    id = value;
    return true;
}

}  // namespace

std::string formatDiagnostic(const Diagnostic& d) {
    if (d.line == 0) return d.file + ": " + d.reason;
    return d.file + ":" + std::to_string(d.line) + ": " + d.reason;
}

TextFile parseTextFile(const std::string& path, std::string_view bytes, std::vector<Diagnostic>& out) {
    TextFile file{path, {}, {}};
    const auto refuse = [&](size_t line, std::string reason) { out.push_back({path, line, std::move(reason)}); };

    if (bytes.empty()) {
        refuse(0, "the file is empty");
        return file;
    }
    if (bytes.back() != '\n') refuse(0, "the last line does not end in LF");

    size_t lineNumber = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            refuse(lineNumber, "byte-order mark at the start of the file (the files are UTF-8 without BOM)");
            line.remove_prefix(3);
        }
        if (!line.empty() && line.back() == '\r') {
            refuse(lineNumber, "CR at the line end (line ends are LF only)");
            line.remove_suffix(1);
        }
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            refuse(lineNumber, line.empty() ? "empty line" : "no TAB between the id and the text");
            file.unreadableLines.push_back(lineNumber);
            continue;
        }
        Entry entry{0, lineNumber, {}, true};
        if (!parseId(line.substr(0, tab), entry.id)) {
            refuse(lineNumber, "id '" + std::string(line.substr(0, tab)) +
                                   "' is not a decimal number from 1 to 65535 without leading zeros");
            file.unreadableLines.push_back(lineNumber);
            continue;
        }
        const std::string_view text = line.substr(tab + 1);
        for (size_t i = 0; i < text.size();) {
            const size_t column = tab + 2 + i;   // 1-based byte column in the line
            uint32_t cp = 0;
            const size_t length = decodeUtf8(text, i, cp);
            if (length == 0) {
                refuse(lineNumber, "invalid UTF-8 at column " + std::to_string(column));
                entry.textValid = false;
                break;
            }
            i += length;
            if (cp == '\t') {
                refuse(lineNumber, "tab in the text at column " + std::to_string(column));
                entry.textValid = false;
            } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
                refuse(lineNumber, "control character " + hexCodePoint(cp) + " in the text at column " +
                                       std::to_string(column));
                entry.textValid = false;
            } else if (cp > 0xFFFF) {
                refuse(lineNumber, "character " + hexCodePoint(cp) +
                                       " outside the Basic Multilingual Plane at column " + std::to_string(column));
                entry.textValid = false;
            } else {
                entry.text.push_back(static_cast<char16_t>(cp));
            }
        }
        file.entries.push_back(std::move(entry));
    }
    return file;
}

void checkIds(const TextFile& file, const std::vector<uint32_t>& ids, std::vector<Diagnostic>& out) {
    const std::set<uint32_t> expected(ids.begin(), ids.end());
    std::map<uint32_t, size_t> firstLine;
    uint32_t previous = 0;
    for (const Entry& entry : file.entries) {
        const auto seen = firstLine.find(entry.id);
        if (seen != firstLine.end()) {
            out.push_back({file.path, entry.line,
                           "id " + std::to_string(entry.id) + " repeated (first on line " +
                               std::to_string(seen->second) + ")"});
            continue;
        }
        firstLine.emplace(entry.id, entry.line);
        if (expected.count(entry.id) == 0)
            out.push_back({file.path, entry.line,
                           "id " + std::to_string(entry.id) + " is not in the catalog's id list (blocks.inc)"});
        else if (entry.id < previous)
            out.push_back({file.path, entry.line,
                           "id " + std::to_string(entry.id) + " out of order (after id " + std::to_string(previous) +
                               "; ids ascend)"});
        previous = std::max(previous, entry.id);
    }

    // Missing ids, one diagnostic per stretch of the id list, at the line where they belong. A
    // stretch where an unreadable line stands is that line's fault, already reported.
    for (size_t i = 0; i < ids.size();) {
        if (firstLine.count(ids[i]) != 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < ids.size() && firstLine.count(ids[j + 1]) == 0) ++j;
        size_t after = 0;   // the line of the last present id before the stretch
        size_t line = 1 + std::max(file.entries.empty() ? 0 : file.entries.back().line,
                                   file.unreadableLines.empty() ? 0 : file.unreadableLines.back());
        for (const Entry& entry : file.entries) {
            if (entry.id < ids[i]) after = std::max(after, entry.line);
            if (entry.id > ids[j] && expected.count(entry.id) != 0 && line > entry.line) line = entry.line;
        }
        const bool explained = std::any_of(file.unreadableLines.begin(), file.unreadableLines.end(),
                                           [&](size_t unreadable) { return unreadable > after && unreadable < line; });
        if (!explained)
            out.push_back({file.path, line,
                           i == j ? "id " + std::to_string(ids[i]) + " missing"
                                  : std::to_string(j - i + 1) + " ids missing: " + std::to_string(ids[i]) + " to " +
                                        std::to_string(ids[j])});
        i = j + 1;
    }
}

Markers scanMarkers(const std::u16string& text) {
    Markers markers;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%' || i + 1 == text.size()) continue;
        const char16_t next = text[i + 1];
        if (next == u'%') {
            markers.percentEscape = true;
            ++i;
        } else if (next >= u'0' && next <= u'9') {
            // FormatMessageW reads up to two digits: %1 to %99; %0 ends the message.
            int number = next - u'0';
            size_t digits = 1;
            if (i + 2 < text.size() && text[i + 2] >= u'0' && text[i + 2] <= u'9') {
                number = number * 10 + (text[i + 2] - u'0');
                digits = 2;
            }
            if (number == 0) {
                markers.problems.push_back("%0 (ends the message)");
            } else if (number > 9) {
                markers.problems.push_back("marker %" + std::to_string(number) + " above %9");
            } else {
                const auto bit = static_cast<uint16_t>(1u << number);
                if (markers.numbers & bit) markers.repeated = true;
                markers.numbers = static_cast<uint16_t>(markers.numbers | bit);
                markers.highest = std::max(markers.highest, number);
            }
            i += digits;
        } else if (next == u'n' || next == u't' || next == u'r' || next == u'b' || next == u'.' || next == u'!') {
            markers.problems.push_back(std::string("escape %") + static_cast<char>(next));
            ++i;
        }
    }
    return markers;
}

std::string markerList(uint16_t numbers) {
    std::string list;
    for (int n = 1; n <= 9; ++n)
        if (numbers & (1u << n)) list += (list.empty() ? "%" : " %") + std::to_string(n);
    return list.empty() ? "none" : list;
}

void checkTexts(const TextFile& file, const TextFile* english, std::vector<Diagnostic>& out) {
    std::map<uint32_t, const std::u16string*> reference;
    if (english != nullptr)
        for (const Entry& entry : english->entries)
            if (entry.textValid) reference.emplace(entry.id, &entry.text);

    const size_t minUnits = english == nullptr ? kEnglishMinUnits : kMinUnits;
    const size_t maxUnits = english == nullptr ? kEnglishMaxUnits : kMaxUnits;
    for (const Entry& entry : file.entries) {
        if (!entry.textValid) continue;
        const auto refuse = [&](std::string reason) { out.push_back({file.path, entry.line, std::move(reason)}); };
        const size_t units = entry.text.size() + 2;
        if (units < minUnits || units > maxUnits)
            refuse("text of " + std::to_string(units) + " UTF-16 units with CR LF, outside " +
                   std::to_string(minUnits) + " to " + std::to_string(maxUnits));
        if (english == nullptr) {
            for (char16_t unit : entry.text)
                if (unit < 0x20 || unit > 0x7E) {
                    refuse("English text holds " + hexCodePoint(unit) + ", which is not printable ASCII");
                    break;
                }
        }
        const Markers markers = scanMarkers(entry.text);
        for (const std::string& problem : markers.problems)
            refuse(problem + " is not used in the catalog's texts");
        if (english != nullptr) {
            const auto found = reference.find(entry.id);
            if (found == reference.end()) continue;   // the English file's own diagnostics cover it
            // Data that is not language stays as in English: the pass-through text "%1", which makes
            // a record's first insertion string the whole message, and the time-zone definitions.
            const bool timeZoneDefinition = entry.id >= kFirstTimeZoneId && entry.id <= kLastTimeZoneId && entry.id % 2 == 0;
            if (entry.text != *found->second) {
                if (timeZoneDefinition) {
                    refuse("a time-zone definition stays as in English");
                    continue;
                }
                if (*found->second == u"%1") {
                    refuse("the pass-through text \"%1\" stays as in English");
                    continue;
                }
            }
            const uint16_t expected = scanMarkers(*found->second).numbers;
            if (markers.numbers != expected)
                refuse("markers " + markerList(markers.numbers) + " differ from the English text's (" +
                       markerList(expected) + ")");
        }
    }
}

const LanguageTexts* Catalog::find(std::string_view tag) const {
    for (const LanguageTexts& language : languages)
        if (tag == language.language.tag) return &language;
    return nullptr;
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return !in.bad();
}

bool loadCatalog(const std::string& dir, const std::vector<uint32_t>& ids, Catalog& out,
                 std::vector<Diagnostic>& diagnostics) {
    namespace fs = std::filesystem;
    const size_t before = diagnostics.size();
    std::error_code error;
    for (const auto& item : fs::directory_iterator(dir, error)) {
        const fs::path& p = item.path();
        if (p.extension() == ".txt" && findLanguage(p.stem().string()) == nullptr)
            diagnostics.push_back({p.string(), 0, "'" + p.stem().string() + "' is not a language of the catalog "
                                                  "(languages.inc)"});
    }
    if (error) {
        diagnostics.push_back({dir, 0, "cannot read the directory: " + error.message()});
        return false;
    }

    const std::string englishPath = (fs::path(dir) / (std::string(kEnglishTag) + ".txt")).string();
    std::string bytes;
    if (!readFile(englishPath, bytes)) {
        diagnostics.push_back({englishPath, 0, "cannot read the English texts, the reference of every language"});
        return false;
    }
    const TextFile english = parseTextFile(englishPath, bytes, diagnostics);

    out = Catalog{ids, {}};
    for (const Language& language : catalogLanguages()) {
        const std::string path = (fs::path(dir) / (std::string(language.tag) + ".txt")).string();
        if (!fs::exists(path)) continue;
        TextFile parsed;
        const bool isEnglish = language.tag == kEnglishTag;
        if (isEnglish) {
            parsed = english;
        } else if (readFile(path, bytes)) {
            parsed = parseTextFile(path, bytes, diagnostics);
        } else {
            diagnostics.push_back({path, 0, "cannot read the file"});
            continue;
        }
        checkIds(parsed, ids, diagnostics);
        checkTexts(parsed, isEnglish ? nullptr : &english, diagnostics);

        LanguageTexts texts{language, path, {}};
        for (const Entry& entry : parsed.entries) texts.texts.push_back(entry.text);
        out.languages.push_back(std::move(texts));
    }
    // Diagnostics from one file stay together, in line order.
    std::stable_sort(diagnostics.begin() + static_cast<std::ptrdiff_t>(before), diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         return a.file != b.file ? a.file < b.file : a.line < b.line;
                     });
    return diagnostics.size() == before;
}

std::string toUtf8(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        const auto cp = static_cast<uint32_t>(unit);
        if (cp < 0x80) {
            bytes += static_cast<char>(cp);
        } else if (cp < 0x800) {
            bytes += static_cast<char>(0xC0 | (cp >> 6));
            bytes += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (cp >> 12));
            bytes += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return bytes;
}

}  // namespace catalog
