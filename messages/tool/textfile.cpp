/*
 * Reads the catalog's text files, one "id TAB text" per line, and checks them, appending each
 * fault to a list of diagnostics instead of stopping at the first. loadCatalog drives the work: it
 * looks over the directory, parses the English file as the reference, then takes each language
 * through parseTextFile, checkIds and checkTexts. The percent-sign grammar lives in readPercent
 * alone, so that scanMarkers and blankMarkers agree on where a construct ends. The UTF-8
 * conversions at the end serve the parser's texts and other callers.
 */
#include "textfile.h"

#include "characters.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace catalog {

namespace {

// Decodes one UTF-8 sequence at bytes[i]; 0 when it is not well-formed (truncated, overlong,
// a surrogate, or above U+10FFFF). Sets `cp` and returns the sequence's length.
size_t decodeUtf8(std::string_view bytes, size_t i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    // The caller guarantees i < bytes.size(); only the bytes after the first are checked for
    // presence here.
    const uint8_t b0 = byte(i);
    size_t length;
    uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // `min` is the smallest code point that needs this length, which is how overlong forms are
        // caught: C0 80 decodes to 0, below 0x80, and is refused.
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
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// A decimal id from 1 to 65535 without leading zeros; every catalog id is below 0x10000.
bool parseId(std::string_view text, uint32_t& id) {
    // Five digits at most keep the value at or below 99999, so the sum cannot overflow; 65536 to
    // 99999 are refused after the loop. `id` is written only on success.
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

// The 1-based character column of the byte at `offset` of a line: one more than the number of
// characters that begin before it (every byte that is not a UTF-8 continuation byte).
size_t columnAt(std::string_view line, size_t offset) {
    size_t column = 1;
    for (size_t i = 0; i < offset && i < line.size(); ++i) column += (static_cast<uint8_t>(line[i]) & 0xC0) != 0x80;
    return column;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower takes a value in the range of unsigned char; a plain char above 0x7F
               // may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string formatDiagnostic(const Diagnostic& d) {
    if (d.line == 0) return d.file + ": " + d.reason;
    if (d.column == 0) return d.file + ":" + std::to_string(d.line) + ": " + d.reason;
    return d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.reason;
}

// Sorts only the diagnostics from index `from` on, so that what a caller had collected before
// stays in place. The sort is stable: faults at the same position keep the order in which they
// were found.
void sortDiagnostics(std::vector<Diagnostic>& diagnostics, size_t from) {
    std::stable_sort(diagnostics.begin() + static_cast<std::ptrdiff_t>(from), diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         if (a.file != b.file) return a.file < b.file;
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
}

// The id's digits and the TAB come before the text: for id 1234 they fill columns 1 to 5, and the
// text starts at 4 + 2 = 6.
size_t textColumn(uint32_t id) { return std::to_string(id).size() + 2; }

// Keeps going after a fault. A line whose id cannot be read goes into unreadableLines; a line with
// a good id but a bad text still becomes an entry, marked by textValid, so that checkIds does not
// call the id missing as well.
TextFile parseTextFile(const std::string& path, std::string_view bytes, std::vector<Diagnostic>& out) {
    TextFile file{path, {}, {}};
    const auto refuse = [&](size_t line, size_t column, std::string reason) {
        out.push_back({path, line, column, std::move(reason)});
    };

    if (bytes.empty()) {
        refuse(0, 0, "the file is empty");
        return file;
    }
    if (bytes.back() != '\n') refuse(0, 0, "the last line does not end in LF");

    // CR LF line ends are one fault of the whole file, reported once at the first of them.
    size_t crLines = 0, firstCrLine = 0, firstCrColumn = 0;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without LF is still parsed. `start` then becomes bytes.size() + 1, which
        // ends the loop.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        size_t lead = 0;   // characters removed from the line's start: the BOM
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            refuse(lineNumber, 1, "byte-order mark at the start of the file (the files are UTF-8 without BOM)");
            line.remove_prefix(3);
            // The line no longer holds the mark, so columnAt counts one character too few; `lead`
            // adds it back to the columns reported for this line.
            lead = 1;
        }
        if (!line.empty() && line.back() == '\r') {
            if (crLines++ == 0) {
                firstCrLine = lineNumber;
                // The column is taken while the CR is still part of the line. Later CR lines only
                // raise the count.
                firstCrColumn = lead + columnAt(line, line.size() - 1);
            }
            line.remove_suffix(1);
        }
        // The first TAB is the separator; a further one belongs to the text and is refused there.
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            refuse(lineNumber, 0, line.empty() ? "empty line" : "no TAB between the id and the text");
            file.unreadableLines.push_back(lineNumber);
            continue;
        }
        Entry entry{0, lineNumber, {}, true};
        if (!parseId(line.substr(0, tab), entry.id)) {
            refuse(lineNumber, lead + 1,
                   "id '" + std::string(line.substr(0, tab)) +
                       "' is not a decimal number from 1 to 65535 without leading zeros");
            file.unreadableLines.push_back(lineNumber);
            continue;
        }
        const std::string_view text = line.substr(tab + 1);
        for (size_t i = 0; i < text.size();) {
            const size_t column = lead + columnAt(line, tab + 1 + i);
            uint32_t cp = 0;
            const size_t length = decodeUtf8(text, i, cp);
            if (length == 0) {
                refuse(lineNumber, column, "invalid UTF-8");
                entry.textValid = false;
                // An ill-formed sequence has no length to step over, so the rest of the line is
                // left unread. The refused characters below do have one, and the loop goes on to
                // report each of them.
                break;
            }
            i += length;
            if (cp == '\t') {
                refuse(lineNumber, column, "tab in the text");
                entry.textValid = false;
            } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
                refuse(lineNumber, column, "control character " + codePointName(cp) + " in the text");
                entry.textValid = false;
            } else if (cp > 0xFFFF) {
                refuse(lineNumber, column, "character " + codePointName(cp) + " outside the Basic Multilingual Plane");
                entry.textValid = false;
            } else {
                // The value is at most 0xFFFF and no surrogate, so one character is one UTF-16
                // unit. checkTexts relies on this when it adds a unit index to a column.
                entry.text.push_back(static_cast<char16_t>(cp));
            }
        }
        file.entries.push_back(std::move(entry));
    }
    if (crLines == 1)
        refuse(firstCrLine, firstCrColumn, "CR at the line end (line ends are LF only)");
    else if (crLines > 1)
        refuse(firstCrLine, firstCrColumn,
               "CR LF line ends on " + std::to_string(crLines) + " lines, from this one on (line ends are LF only)");
    return file;
}

// Works in two passes: the first goes through the file's entries for repeated, unlisted and
// misplaced ids, the second through the id list for ids no entry has. The list has to be
// ascending, since a stretch of missing ids is placed by comparing with its first and last id.
void checkIds(const TextFile& file, const std::vector<uint32_t>& ids, std::vector<Diagnostic>& out) {
    const std::set<uint32_t> expected(ids.begin(), ids.end());
    std::map<uint32_t, size_t> firstLine;
    uint32_t previous = 0;
    for (const Entry& entry : file.entries) {
        const auto seen = firstLine.find(entry.id);
        if (seen != firstLine.end()) {
            out.push_back({file.path, entry.line, 1,
                           "id " + std::to_string(entry.id) + " repeated (first on line " +
                               std::to_string(seen->second) + ")"});
            // A repeat is reported as such only; it is not also tested for order, and the first
            // line stays the one referred to.
            continue;
        }
        firstLine.emplace(entry.id, entry.line);
        if (expected.count(entry.id) == 0)
            out.push_back({file.path, entry.line, 1,
                           "id " + std::to_string(entry.id) + " is not in the catalog's id list (blocks.inc)"});
        else if (entry.id < previous)
            out.push_back({file.path, entry.line, 1,
                           "id " + std::to_string(entry.id) + " out of order (after id " + std::to_string(previous) +
                               "; ids ascend)"});
        // `previous` is the highest id so far, not the last one. With 1, 3, 2 in the file, 2 is
        // reported as standing after 3, and a following 4 is in order again.
        previous = std::max(previous, entry.id);
    }

    // Missing ids, one diagnostic per stretch of the id list, at the line where they belong. A
    // stretch where an unreadable line stands is that line's fault, already reported.
    for (size_t i = 0; i < ids.size();) {
        if (firstLine.count(ids[i]) != 0) {
            ++i;
            continue;
        }
        // The stretch runs along the id list, not along the numbers: with 5, 6, 20 in the list and
        // only 5 in the file, it reads "2 ids missing: 6 to 20".
        size_t j = i;
        while (j + 1 < ids.size() && firstLine.count(ids[j + 1]) == 0) ++j;
        size_t after = 0;   // the line of the last present id before the stretch
        // The default place is just after the last line of the file that was read or found
        // unreadable; both lists are in line order, so back() is the highest of each.
        size_t line = 1 + std::max(file.entries.empty() ? 0 : file.entries.back().line,
                                   file.unreadableLines.empty() ? 0 : file.unreadableLines.back());
        for (const Entry& entry : file.entries) {
            if (entry.id < ids[i]) after = std::max(after, entry.line);
            if (entry.id > ids[j] && expected.count(entry.id) != 0 && line > entry.line) line = entry.line;
        }
        const bool explained = std::any_of(file.unreadableLines.begin(), file.unreadableLines.end(),
                                           [&](size_t unreadable) { return unreadable > after && unreadable < line; });
        if (!explained)
            out.push_back({file.path, line, 0,
                           i == j ? "id " + std::to_string(ids[i]) + " missing"
                                  : std::to_string(j - i + 1) + " ids missing: " + std::to_string(ids[i]) + " to " +
                                        std::to_string(ids[j])});
        i = j + 1;
    }
}

namespace {

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A printf format as FormatMessageW takes it between the '!' after a marker: flags, width,
// precision, a size prefix and one conversion. No '*' (it would take an insertion string as
// a number) and no 'n' (it writes through an argument).
bool isPrintfFormat(std::u16string_view f) {
    size_t i = 0;
    const auto skip = [&](std::u16string_view set) {
        while (i < f.size() && set.find(f[i]) != std::u16string_view::npos) ++i;
    };
    // Each part is optional and is skipped if present. In "-8.3I64d" the flag, the width 8, the
    // precision .3 and the prefix I64 are passed over, which leaves i on the final 'd'.
    skip(u"-+ #0");
    skip(u"0123456789");
    if (i < f.size() && f[i] == u'.') {
        ++i;
        const size_t digits = i;
        skip(u"0123456789");
        // A '.' must be followed by at least one digit.
        if (i == digits) return false;
    }
    // The first match wins, so a longer prefix has to come before the shorter one it begins with.
    // Were "I" tried before "I64", "I64d" would leave "64d" and be refused.
    for (std::u16string_view size : {u"I64", u"I32", u"hh", u"ll", u"h", u"l", u"L", u"I", u"w"})
        if (f.substr(i, size.size()) == size) {
            i += size.size();
            break;
        }
    // Exactly one unit must remain. This refuses an empty format and trailing text, and it keeps
    // f[i] within the view.
    return i + 1 == f.size() && std::u16string_view(u"cCdiouxXeEfgGaApsS").find(f[i]) != std::u16string_view::npos;
}

// One percent sign's construct at text[i] == '%'.
struct Percent {
    enum Kind { marker, escape, placeholder, problem } kind;
    // At least 1 in every result, which is what moves the loops of scanMarkers and blankMarkers
    // forward.
    size_t length;   // units from the '%' on
    int number;      // the marker's number, also of a marker whose format is a problem
    std::string reason;
    std::u16string format = {};   // a marker's printf format, without its '!'
};

// Expects text[i] to be the '%'. A construct that is not accepted comes back as a problem with its
// reason, and `length` says how much of it the caller skips before it looks for the next percent
// sign.
Percent readPercent(const std::u16string& text, size_t i) {
    if (i + 1 == text.size())
        return {Percent::problem, 1, 0, "'%' at the end of the text (a percent sign is written \"%%\")"};
    const char16_t next = text[i + 1];
    if (next == u'%') return {Percent::escape, 2, 0, {}};
    if (isAsciiDigit(next)) {
        // FormatMessageW reads up to two digits: %1 to %99; %0 ends the message.
        size_t j = i + 2;
        int number = next - u'0';
        // "%12" gives 12 with j past both digits. "%100" is read as %10 followed by a plain '0',
        // and is refused as above %9.
        if (j < text.size() && isAsciiDigit(text[j])) number = number * 10 + (text[j++] - u'0');
        if (number == 0)
            return {Percent::problem, j - i, 0, "%0 (it ends the message) is not used in the catalog's texts"};
        if (number > 9)
            return {Percent::problem, j - i, 0,
                    "marker %" + std::to_string(number) + " above %9, the highest the catalog uses"};
        if (j < text.size() && text[j] == u'!') {
            // The next '!' anywhere in the text closes the format. "%1! Stop!" therefore yields "
            // Stop", which is no printf format, so an exclamation mark right after a marker is
            // reported. Both problems keep the marker's number, and scanMarkers still counts the
            // marker as present.
            const size_t close = text.find(u'!', j + 1);
            if (close == std::u16string::npos)
                return {Percent::problem, j + 1 - i, number,
                        "marker %" + std::to_string(number) + " opens a format with '!' that never closes"};
            if (!isPrintfFormat(std::u16string_view(text).substr(j + 1, close - j - 1)))
                return {Percent::problem, close + 1 - i, number,
                        "marker %" + std::to_string(number) + " has no printf format between its '!' (as in %1!s!)"};
            return {Percent::marker, close + 1 - i, number, {}, text.substr(j + 1, close - j - 1)};
        }
        return {Percent::marker, j - i, number, {}, {}};
    }
    // Comes before the placeholder test, so a word beginning with one of these letters is taken as
    // an escape: "%temp%" is reported for its %t.
    if (next == u'n' || next == u't' || next == u'r' || next == u'b' || next == u'.' || next == u'!')
        return {Percent::problem, 2, 0,
                std::string("escape %") + static_cast<char>(next) + " is not used in the catalog's texts"};
    if (isLetter(next)) {
        size_t j = i + 1;
        while (j < text.size() && isLetter(text[j])) ++j;
        const bool closed = j < text.size() && text[j] == u'%';
        // The closing '%' must not open a construct of its own. In "%Word%1" the second '%'
        // belongs to the marker %1, so the first is reported alone, with length 1, and the scan
        // still reaches %1.
        if (closed && (j + 1 == text.size() || (text[j + 1] != u'%' && !isAsciiDigit(text[j + 1]))))
            return {Percent::placeholder, j + 1 - i, 0, {}};
    }
    return {Percent::problem, 1, 0,
            "'%' that is not part of a marker (%1), \"%%\" or a placeholder (%Word%); a percent sign is written \"%%\""};
}

}  // namespace

// Gathers which markers a text uses. `numbers` has bit n set for marker %n: "%1 %3" gives 2 + 8 =
// 10. Problems are recorded with their index, and the scan goes on after them.
Markers scanMarkers(const std::u16string& text) {
    Markers markers;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != u'%') {
            ++i;
            continue;
        }
        const Percent p = readPercent(text, i);
        if (p.kind == Percent::problem) markers.problems.push_back({i, p.reason});
        if (p.kind == Percent::escape) {
            markers.percentEscape = true;
        } else if (p.number > 0) {
            // readPercent returns numbers up to 9 only, so the highest bit, 1 << 9, fits the
            // 16-bit set.
            const auto bit = static_cast<uint16_t>(1u << p.number);
            if (markers.numbers & bit) {
                markers.repeated = true;
                // A bare %1 has an empty format and so differs from %1!s!. The bit stays set once
                // two neighbouring uses of a marker disagree, while `formats` keeps the format of
                // the last use.
                if (markers.formats[static_cast<size_t>(p.number)] != p.format)
                    markers.mixedFormats = static_cast<uint16_t>(markers.mixedFormats | bit);
            }
            markers.formats[static_cast<size_t>(p.number)] = p.format;
            markers.numbers = static_cast<uint16_t>(markers.numbers | bit);
            markers.highest = std::max(markers.highest, p.number);
        }
        i += p.length;
    }
    return markers;
}

// The result has the same length as the text, so positions found in it, such as those of
// WordSplitter, hold for the original too.
std::u16string blankMarkers(const std::u16string& text) {
    std::u16string blanked = text;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != u'%') {
            ++i;
            continue;
        }
        const Percent p = readPercent(text, i);
        if (p.kind == Percent::placeholder) {
            // Only the two percent signs go and the word between them stays: "%Word%" becomes "
            // Word ". Other constructs are blanked whole, "%1!s!" to five blanks.
            blanked[i] = blanked[i + p.length - 1] = u' ';
        } else {
            std::fill_n(blanked.begin() + static_cast<std::ptrdiff_t>(i), p.length, u' ');
        }
        i += p.length;
    }
    return blanked;
}

// Lists the set bits in ascending order for a message: 10 gives "%1 %3", and an empty set gives
// "none".
std::string markerList(uint16_t numbers) {
    std::string list;
    for (int n = 1; n <= 9; ++n)
        if (numbers & (1u << n)) list += (list.empty() ? "%" : " %") + std::to_string(n);
    return list.empty() ? "none" : list;
}

void checkTexts(const TextFile& file, const TextFile* english, std::vector<Diagnostic>& out) {
    // Holds pointers into english->entries, which must not change during the check. For a repeated
    // id emplace keeps the first text.
    std::map<uint32_t, const std::u16string*> reference;
    if (english != nullptr)
        for (const Entry& entry : english->entries)
            if (entry.textValid) reference.emplace(entry.id, &entry.text);

    // A null `english` means that the file is the English one: it gets its own length limits and
    // the ASCII rule, and the comparison of markers is skipped.
    const bool translation = english != nullptr;
    const size_t minUnits = translation ? kMinUnits : kEnglishMinUnits;
    const size_t maxUnits = translation ? kMaxUnits : kEnglishMaxUnits;
    for (const Entry& entry : file.entries) {
        // The parser left characters out of such a text, so its length, indexes and markers would
        // mislead.
        if (!entry.textValid) continue;
        const size_t column = textColumn(entry.id);
        const auto refuseAt = [&](size_t index, std::string reason) {
            out.push_back({file.path, entry.line, column + index, std::move(reason)});
        };
        const auto refuse = [&](std::string reason) { refuseAt(0, std::move(reason)); };
        // The two units are the CR LF that is counted with each text; it is not stored in the
        // entry.
        const size_t units = entry.text.size() + 2;
        if (units < minUnits || units > maxUnits)
            refuse("text of " + std::to_string(units) + " UTF-16 units with CR LF, outside " +
                   std::to_string(minUnits) + " to " + std::to_string(maxUnits));
        for (size_t i = 0; i < entry.text.size(); ++i) {
            const char16_t unit = entry.text[i];
            if (!translation && (unit < 0x20 || unit > 0x7E)) {
                refuseAt(i, "English text holds " + codePointName(unit) + ", which is not printable ASCII");
                // One report is enough for an English text outside ASCII. In a translation each
                // refused character is reported at its own place.
                break;
            }
            const std::string refused = refusedCharacter(unit, translation);
            if (!refused.empty()) refuseAt(i, refused);
        }
        const Markers markers = scanMarkers(entry.text);
        for (const MarkerProblem& problem : markers.problems) refuseAt(problem.index, problem.reason);
        if (translation) {
            const auto found = reference.find(entry.id);
            if (found == reference.end()) continue;   // the English file's own diagnostics cover it
            // Data that is not language stays as in English: the pass-through text "%1", which makes
            // a record's first insertion string the whole message, and the time-zone definitions.
            const bool timeZoneDefinition = entry.id >= kFirstTimeZoneId && entry.id <= kLastTimeZoneId && entry.id % 2 == 0;
            if (entry.text != *found->second) {
                if (timeZoneDefinition) {
                    refuse("a time-zone definition stays as in English");
                    // Leaves this entry so that the same change is not reported again as differing
                    // markers.
                    continue;
                }
                if (*found->second == u"%1") {
                    refuse("the pass-through text \"%1\" stays as in English");
                    continue;
                }
            }
            const Markers englishMarkers = scanMarkers(*found->second);
            const uint16_t expected = englishMarkers.numbers;
            // Compares the sets, not order or number of uses: a translation may put %2 before %1
            // or repeat a marker. Formats are compared only once the sets agree.
            if (markers.numbers != expected) {
                refuse("markers " + markerList(markers.numbers) + " differ from the English text's (" +
                       markerList(expected) + ")");
                continue;
            }
            // A marker used in neither text has an empty format on both sides and passes. The
            // mixed bit is needed because `formats` knows only the last use: "%1 ... %1!s!" would
            // otherwise match an English %1!s!.
            for (size_t n = 1; n <= 9; ++n)
                if ((markers.mixedFormats & (1u << n)) || markers.formats[n] != englishMarkers.formats[n])
                    refuse("marker %" + std::to_string(n) + " has another printf format than in the English text (" +
                           (englishMarkers.formats[n].empty() ? std::string("none") : "!" + toUtf8(englishMarkers.formats[n]) + "!") +
                           ")");
        }
    }
}

// The pointer refers into `languages` and holds only as long as that vector is not changed.
const LanguageTexts* Catalog::find(std::string_view tag) const {
    for (const LanguageTexts& language : languages)
        if (tag == language.language.tag) return &language;
    return nullptr;
}

bool readFile(const std::string& path, std::string& bytes) {
    // Binary mode keeps CR LF as it stands in the file; a text-mode read on Windows would hide the
    // CRs that parseTextFile reports.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return !in.bad();
}

// A file that does not exist counts as an empty list and succeeds; false means it exists but could
// not be read. Empty lines and lines starting with '#' are not passed on, but they are counted, so
// `number` is the line's place in the file.
bool readListFile(const std::string& path, const std::function<void(size_t number, const std::string& text)>& line) {
    std::string bytes;
    if (!std::filesystem::exists(path)) return true;
    if (!readFile(path, bytes)) return false;
    size_t number = 0;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string text = bytes.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!text.empty() && text[0] != '#') line(number, text);
    }
    return true;
}

bool loadCatalog(const std::string& dir, const std::vector<uint32_t>& ids, Catalog& out,
                 std::vector<Diagnostic>& diagnostics) {
    namespace fs = std::filesystem;
    // Marks where this call's diagnostics begin. Only those are sorted, and only those decide the
    // result.
    const size_t before = diagnostics.size();
    std::error_code error;
    for (const auto& item : fs::directory_iterator(dir, error)) {
        const std::string name = item.path().filename().string();
        if (name[0] == '.') continue;
        const bool txt = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
        // The tag must match exactly, including case, as the path built from it further down does.
        const bool named = txt && findLanguage(std::string_view(name).substr(0, name.size() - 4)) != nullptr;
        std::error_code kind;
        if (named && item.is_regular_file(kind)) continue;
        std::string reason = "'" + name + "' is not the text file of a language: ";
        if (named) {
            reason += "it is not a regular file";
        } else {
            reason += "the files are named <tag>.txt for a tag of languages.inc";
            // A name that differs only in case gets a hint: "de-de.TXT" is answered with
            // "(de-DE.txt?)" when de-DE is a catalog language.
            for (const Language& language : catalogLanguages())
                if (sameIgnoringCase(name, std::string(language.tag) + ".txt"))
                    reason += " (" + std::string(language.tag) + ".txt?)";
        }
        // A stray file does not stop the loading, but it makes the result false.
        diagnostics.push_back({item.path().string(), 0, 0, reason});
    }
    if (error) {
        diagnostics.push_back({dir, 0, 0, "cannot read the directory: " + error.message()});
        return false;
    }

    const std::string englishPath = (fs::path(dir) / (std::string(kEnglishTag) + ".txt")).string();
    std::string bytes;
    if (!readFile(englishPath, bytes)) {
        diagnostics.push_back({englishPath, 0, 0, "cannot read the English texts, the reference of every language"});
        return false;
    }
    // English is parsed before the loop because the languages come by LANGID, and one that
    // precedes it already needs the reference.
    const TextFile english = parseTextFile(englishPath, bytes, diagnostics);

    // `out` is set only from here on; the early returns above leave it as the caller passed it. It
    // is filled even when diagnostics follow.
    out = Catalog{dir, ids, {}};
    for (const Language& language : catalogLanguages()) {
        const std::string path = (fs::path(dir) / (std::string(language.tag) + ".txt")).string();
        // A language without a file is left out of the catalog and no diagnostic is written for
        // it.
        if (!fs::is_regular_file(path)) continue;
        TextFile parsed;
        const bool isEnglish = language.tag == kEnglishTag;
        if (isEnglish) {
            // Takes the parsed English texts over, since parsing them again would report their
            // faults twice.
            parsed = english;
        } else if (readFile(path, bytes)) {
            parsed = parseTextFile(path, bytes, diagnostics);
        } else {
            diagnostics.push_back({path, 0, 0, "cannot read the file"});
            continue;
        }
        checkIds(parsed, ids, diagnostics);
        checkTexts(parsed, isEnglish ? nullptr : &english, diagnostics);

        LanguageTexts texts{language, path, {}};
        // The texts are stored without their ids, in file order. Only when the file has no faults
        // does the text at position k belong to ids[k], so callers should rely on that pairing
        // only after a true result.
        for (const Entry& entry : parsed.entries) texts.texts.push_back(entry.text);
        out.languages.push_back(std::move(texts));
    }
    sortDiagnostics(diagnostics, before);
    return diagnostics.size() == before;
}

// Accepts the same characters as the parser's texts can hold: well-formed UTF-8 up to U+FFFF. On
// false, `text` holds what came before the refused sequence.
bool fromUtf8(std::string_view bytes, std::u16string& text) {
    text.clear();
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp = 0;
        const size_t length = decodeUtf8(bytes, i, cp);
        if (length == 0 || cp > 0xFFFF) return false;
        text.push_back(static_cast<char16_t>(cp));
        i += length;
    }
    return true;
}

// Encodes each unit by itself, in one to three bytes, which fits texts decoded here because they
// hold no surrogates. U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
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
