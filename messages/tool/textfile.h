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
#include <array>
#include <functional>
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
    size_t line;     // 1-based; 0 for the file as a whole
    size_t column;   // 1-based, in characters (code points) of the line; 0 for the line as a whole
    std::string reason;
};

// "file:line:column: reason" (or "file:line: reason", "file: reason"), the form compilers use,
// so that editors can jump to it.
std::string formatDiagnostic(const Diagnostic& diagnostic);

// Sorts diagnostics[from..] by file, line and column; diagnostics of one place keep their order.
void sortDiagnostics(std::vector<Diagnostic>& diagnostics, size_t from);

// The column of a text's first character on its line "<id><TAB><text>".
size_t textColumn(uint32_t id);

struct Entry {
    uint32_t id;
    size_t line;
    std::u16string text;   // without the final CR LF
    bool textValid;        // false when the text broke a rule of the file format
    // The column of text[i] is textColumn(id) + i: texts hold no character outside the BMP, so
    // one UTF-16 unit is one character.
};

struct TextFile {
    std::string path;
    std::vector<Entry> entries;   // in file order, one per line with a readable id
    std::vector<size_t> unreadableLines;   // lines without a TAB or a readable id
};

// Reads the file format: the BOM, UTF-8, line ends, the TAB, the id's syntax, control
// characters and characters outside the Basic Multilingual Plane. A file with CR LF line ends
// gets one diagnostic, not one per line.
TextFile parseTextFile(const std::string& path, std::string_view bytes, std::vector<Diagnostic>& out);

// Checks that the file holds exactly the ids of `ids` (ascending), each once, in order.
void checkIds(const TextFile& file, const std::vector<uint32_t>& ids, std::vector<Diagnostic>& out);

// The percent signs of a text, read as FormatMessageW reads them. Every '%' is part of one of:
//   %1 to %9       a marker, optionally with a printf format between '!': %1!s!
//   %%             one literal percent sign
//   %Word%         a placeholder: letters between two percent signs, not followed by a digit
//                  or a '%' (ids 47643 to 47645)
// Anything else is a problem: a lone '%' (which FormatMessageW drops or reads as an escape), the
// escapes %0, %n, %t, %r, %b, %. and %!, markers above %9, and malformed formats.
struct MarkerProblem {
    size_t index;   // of the '%' in the text
    std::string reason;
};
struct Markers {
    uint16_t numbers = 0;    // bit n set when %n occurs
    int highest = 0;         // 0 when the text holds no marker
    bool repeated = false;   // some marker occurs more than once
    bool percentEscape = false;
    // The printf format of marker n (as "s" in %1!s!), empty without one; each occurrence of a
    // number must carry the same, since FormatMessageW reads the argument by it.
    std::array<std::u16string, 10> formats;
    uint16_t mixedFormats = 0;   // bit n set when the occurrences of %n differ in their format
    std::vector<MarkerProblem> problems;
};
Markers scanMarkers(const std::u16string& text);

// The text with every marker, "%%" and the percent signs of a placeholder turned into blanks,
// for checks that look at the words of a text; the placeholder's word stays. Same length.
std::u16string blankMarkers(const std::u16string& text);

// "%1 %3" for the numbers of a Markers; "none" when empty.
std::string markerList(uint16_t numbers);

// Checks lengths, markers and characters, and for English that the text is printable ASCII. A
// translation's markers are compared with the English text of the same id; `english` is nullptr
// when `file` is the English file itself.
void checkTexts(const TextFile& file, const TextFile* english, std::vector<Diagnostic>& out);

// The texts of one language, aligned with the catalog's ids.
struct LanguageTexts {
    Language language;
    std::string path;
    std::vector<std::u16string> texts;   // texts[i] is the text of ids[i], without CR LF
};

struct Catalog {
    std::string dir;   // where the text files are
    std::vector<uint32_t> ids;
    std::vector<LanguageTexts> languages;   // ascending LANGID; English among them
    const LanguageTexts* find(std::string_view tag) const;
};

// Reads and checks texts/<tag>.txt of every language whose file exists in `dir`. English must be
// present; every other file in `dir` whose name is not exactly "<tag>.txt" for a tag of
// languages.inc is refused ("ja-JP.TXT", "ja_JP.txt", "notes.md"), except hidden files (names
// beginning with '.', an editor's or version control's, never texts). True when no rule is
// broken, and `out` then holds all languages.
bool loadCatalog(const std::string& dir, const std::vector<uint32_t>& ids, Catalog& out,
                 std::vector<Diagnostic>& diagnostics);

// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& bytes);

// A list file of the catalog (a word list, the glossary): calls `line` with the number and text of
// each line that is neither empty nor a '#' comment. A missing file is an empty list; false when
// the file exists but cannot be read.
bool readListFile(const std::string& path, const std::function<void(size_t number, const std::string& text)>& line);

// UTF-16 to UTF-8, for printing texts.
std::string toUtf8(const std::u16string& text);

// UTF-8 to UTF-16 for the tool's other input files; false when `bytes` is not valid UTF-8 or
// holds a character outside the Basic Multilingual Plane.
bool fromUtf8(std::string_view bytes, std::u16string& text);

}  // namespace catalog
