// The catalog's text files: texts/<tag>.txt, one per language, UTF-8 without BOM, LF line ends,
// one line "<id><TAB><text>" per id of the catalog's id list, ascending. The text is written
// without the CR LF that ends every text in the resource; the build appends it.
//
// Reading a file never stops at the first fault: every line that breaks a rule gives one
// Diagnostic, so that a translator sees all of them at once.
#pragma once

#include "tables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

// Lengths of a text in UTF-16 units, its final CR LF included.
constexpr size_t kEnglishMinUnits = 4;
constexpr size_t kEnglishMaxUnits = 329;
constexpr size_t kMinUnits = 3;
constexpr size_t kMaxUnits = 425;

// The time zones: at each even id a definition (data, the same in every language), at the odd
// id after it the display name.
constexpr uint32_t kFirstTimeZoneId = 46000;
constexpr uint32_t kLastTimeZoneId = 46147;

struct Diagnostic {
    std::string file;
    size_t line;   // 1-based; 0 for the file as a whole
    std::string reason;
};

// "file:line: reason", the form compilers use, so that editors can jump to it.
std::string formatDiagnostic(const Diagnostic& diagnostic);

struct Entry {
    uint32_t id;
    size_t line;
    std::u16string text;   // without the final CR LF
    bool textValid;        // false when the text broke a rule of the file format
};

struct TextFile {
    std::string path;
    std::vector<Entry> entries;   // in file order, one per line with a readable id
    std::vector<size_t> unreadableLines;   // lines without a TAB or a readable id
};

// Reads the file format: the BOM, UTF-8, line ends, the TAB, the id's syntax, control
// characters and characters outside the Basic Multilingual Plane.
TextFile parseTextFile(const std::string& path, std::string_view bytes, std::vector<Diagnostic>& out);

// Checks that the file holds exactly the ids of `ids` (ascending), each once, in order.
void checkIds(const TextFile& file, const std::vector<uint32_t>& ids, std::vector<Diagnostic>& out);

// The insertion markers of a text: "%" and a number, "%%" for a literal percent sign.
struct Markers {
    uint16_t numbers = 0;    // bit n set when %n occurs
    int highest = 0;         // 0 when the text holds no marker
    bool repeated = false;   // some marker occurs more than once
    bool percentEscape = false;
    std::vector<std::string> problems;   // escapes that the catalog does not use, markers above %9
};
Markers scanMarkers(const std::u16string& text);

// "%1 %3" for the numbers of a Markers; "none" when empty.
std::string markerList(uint16_t numbers);

// Checks lengths and markers, and for English that the text is printable ASCII. A translation's
// markers are compared with the English text of the same id; `english` is nullptr when `file`
// is the English file itself.
void checkTexts(const TextFile& file, const TextFile* english, std::vector<Diagnostic>& out);

// The texts of one language, aligned with the catalog's ids.
struct LanguageTexts {
    Language language;
    std::string path;
    std::vector<std::u16string> texts;   // texts[i] is the text of ids[i], without CR LF
};

struct Catalog {
    std::vector<uint32_t> ids;
    std::vector<LanguageTexts> languages;   // ascending LANGID; English among them
    const LanguageTexts* find(std::string_view tag) const;
};

// Reads and checks texts/<tag>.txt of every language whose file exists in `dir`. English must be
// present; a .txt file whose name is not a language tag is refused. True when no rule is broken,
// and `out` then holds all languages.
bool loadCatalog(const std::string& dir, const std::vector<uint32_t>& ids, Catalog& out,
                 std::vector<Diagnostic>& diagnostics);

// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& bytes);

// UTF-16 to UTF-8, for printing texts.
std::string toUtf8(const std::u16string& text);

}  // namespace catalog
