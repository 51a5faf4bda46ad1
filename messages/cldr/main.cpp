// catalog-cldr: the catalog's data texts from CLDR, through ICU.
//
//   names TAG    prints "<id><TAB><name>" for every id of sources.txt, CLDR's name in the
//                language TAG, so that a translator fills those ids from CLDR (for en-US the
//                names are written in ASCII, as the English file holds them).
//   measure      checks that the English file still holds CLDR's English names and the texts
//                that kept.txt lists, then projects for every translation how many of its texts
//                will equal English: the pass-through texts "%1", the time-zone definitions, the
//                data names that CLDR spells as in English in that language, and the texts kept
//                in English. Fails when a language falls outside 139..249 over all ids, or
//                outside 4..25 among the category names.
//
// Exit status: 0 done, 1 a check failed, 2 usage.
#include "tables.h"
#include "textfile.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef CATALOG_CLDR_DIR
#error "CATALOG_CLDR_DIR must name the directory of sources.txt and kept.txt"
#endif
#ifndef CATALOG_DEFAULT_TEXTS
#error "CATALOG_DEFAULT_TEXTS must name the directory of the text files"
#endif

using namespace catalog;
using icu::Locale;
using icu::UnicodeString;

namespace {

// The two directory macros are joined to the neighbouring literals at compile time, so each must
// expand to a string literal.
const char kUsage[] =
    "usage: catalog-cldr COMMAND [OPTIONS]\n"
    "  names TAG    print <id><TAB><CLDR name> for every id that comes from CLDR\n"
    "  measure      check the English data texts and project each language's texts equal to English\n"
    "options: --texts DIR (default " CATALOG_DEFAULT_TEXTS ")\n"
    "         --sources FILE, --kept FILE (default " CATALOG_CLDR_DIR "/sources.txt, kept.txt)\n";

// The bounds of the texts equal to English in every translation.
constexpr size_t kMinEqual = 139;
// Both ends of a range are allowed: a total of 249 passes, 250 fails.
constexpr size_t kMaxEqual = 249;
// These two bound the kept texts with ids below 33000, which measure counts as category names.
constexpr size_t kMinCategoriesEqual = 4;
constexpr size_t kMaxCategoriesEqual = 25;

// One row of the sources table. The kind selects the ICU lookup in cldrName and decides how the
// key is read.
struct Source {
    uint32_t id;
    std::string kind;
    // A language tag for "locale", a three-letter code for "currency", a keyword value for
    // "calendar", "collation" and "numbers", and a number counted from 1 for "month" and
    // "quarter".
    std::string key;
    // Position in the table file, counted from 1, so that later checks can still point at the row.
    size_t line;
};

// A text whose whole content is kept in English: product names, format and standard names,
// designations. `languages` holds the tags that keep it.
struct Kept {
    uint32_t id;
    // Holds the final set after the row's "*", "TAG" and "-TAG" words have been applied; it may
    // end up empty.
    std::set<std::string> languages;
    std::string text;
    size_t line;
};

// Command-line settings, which start at the built-in paths; main overwrites a path when its option
// is given and collects the other arguments in positional.
struct Options {
    std::string texts = CATALOG_DEFAULT_TEXTS;
    std::string sources = CATALOG_CLDR_DIR "/sources.txt";
    std::string kept = CATALOG_CLDR_DIR "/kept.txt";
    std::vector<std::string> positional;
};

// Keeps empty fields, so n TABs give n + 1 fields: "7<TAB><TAB>x" gives "7", "" and "x", and an
// empty line gives one empty field. readTable relies on this to count fields exactly.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Without a further TAB, tab is npos and the count is still huge, so substr cuts at the
        // end of the line and yields the last field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Accepts one to five decimal digits, leading zeros included, and leaves id untouched otherwise.
// The length limit keeps the value at 99999 or below, so stoul can neither throw nor exceed 32
// bits.
bool parseId(const std::string& text, uint32_t& id) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = static_cast<uint32_t>(std::stoul(text));
    return true;
}

// Reads a table file: "#" lines and empty lines are comments; every other line has `fields`
// TAB-separated fields, the first an id, ids ascending. Reports faults as file:line: reason.
bool readTable(const std::string& path, size_t fields,
               std::vector<std::pair<size_t, std::vector<std::string>>>& rows) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        std::cerr << "catalog-cldr: cannot read " << path << "\n";
        return false;
    }
    std::istringstream in(bytes);
    std::string line;
    bool ok = true;
    uint32_t last = 0;
    // The counter moves on for comments and empty lines too, so the reported numbers are those of
    // the file itself.
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> row = splitTabs(line);
        uint32_t id = 0;
        // The field count is tested first; a row of the wrong shape is dropped and does not change
        // the id that the next row is compared with.
        if (row.size() != fields || !parseId(row[0], id)) {
            std::cerr << path << ":" << number << ": expected " << fields << " TAB-separated fields, the first an id\n";
            ok = false;
            continue;
        }
        // Because last starts at 0, this refuses id 0 as well as duplicates and descending ids.
        if (id <= last) {
            std::cerr << path << ":" << number << ": id " << id << " is not above the id before it\n";
            ok = false;
        }
        // An id out of order still becomes the new reference and its row is still stored. With ids
        // 5, 9, 7, 8, just the 7 is reported, and the caller learns of the fault from the result.
        last = id;
        rows.emplace_back(number, std::move(row));
    }
    return ok;
}

// Turns the raw rows into Source records. It goes on after a fault in readTable, so that one run
// also reports the unknown kinds among the rows that were stored.
bool readSources(const std::string& path, std::vector<Source>& out) {
    static const std::set<std::string> kinds = {"locale", "currency", "calendar", "collation",
                                                "numbers", "month", "quarter"};
    std::vector<std::pair<size_t, std::vector<std::string>>> rows;
    bool ok = readTable(path, 3, rows);
    for (auto& [line, row] : rows) {
        // The check matters beyond the message: cldrName treats any kind it does not test for as a
        // month or quarter and would read the key as a number.
        if (kinds.count(row[1]) == 0) {
            std::cerr << path << ":" << line << ": unknown kind \"" << row[1] << "\"\n";
            ok = false;
            continue;
        }
        // stoul cannot fail here, since readTable stores a row only after parseId has accepted its
        // first field.
        out.push_back({static_cast<uint32_t>(std::stoul(row[0])), row[1], row[2], line});
    }
    return ok;
}

// The languages field: "*" for every translation, "-TAG" takes one away, "TAG" adds one.
bool readKept(const std::string& path, std::vector<Kept>& out) {
    std::vector<std::pair<size_t, std::vector<std::string>>> rows;
    bool ok = readTable(path, 3, rows);
    for (auto& [line, row] : rows) {
        Kept kept{static_cast<uint32_t>(std::stoul(row[0])), {}, row[2], line};
        std::istringstream words(row[1]);
        std::string word;
        // The words take effect from left to right, so "* -TAG" means every translation but TAG,
        // while "-TAG *" puts TAG back. Blanks separate words, so a word is never empty and
        // word[0] exists.
        while (words >> word) {
            if (word == "*") {
                for (const Language& language : catalogLanguages())
                    if (language.tag != kEnglishTag) kept.languages.insert(language.tag);
            } else if (word[0] == '-' && findLanguage(word.substr(1)) != nullptr) {
                kept.languages.erase(word.substr(1));
            } else if (findLanguage(word) != nullptr && word != kEnglishTag) {
                kept.languages.insert(word);
            } else {
                // English ends up here as well when it is named on its own: a text cannot be kept
                // "as in English" in the English file.
                std::cerr << path << ":" << line << ": \"" << word << "\" is not a translation's tag\n";
                ok = false;
            }
        }
        // The row is stored even after a bad word; the false result is what tells load that the
        // table is faulty.
        out.push_back(std::move(kept));
    }
    return ok;
}

std::string utf8(const UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// CLDR's name of one source in one language; empty when CLDR has none there (ICU then falls
// back to the key or to another language, which a translator must not copy).
UnicodeString cldrName(const Source& source, const Locale& in) {
    // Shared by the ICU calls below, which do nothing when they are handed a status that already
    // holds a failure.
    UErrorCode status = U_ZERO_ERROR;
    if (source.kind == "locale") {
        const Locale locale = Locale::forLanguageTag(source.key, status);
        if (U_FAILURE(status)) return {};
        UnicodeString language, script, country, whole;
        locale.getDisplayLanguage(in, language);
        // ICU answers with the bare code when it has no name, so a result equal to the code means
        // that there is none. The parts are tested one by one because the composed name would hide
        // a code inside otherwise good text.
        if (language == UnicodeString(locale.getLanguage())) return {};
        // The script is optional in a key; without this test its empty name would equal its empty
        // code and the key would be rejected.
        if (*locale.getScript() != '\0') {
            locale.getDisplayScript(in, script);
            if (script == UnicodeString(locale.getScript())) return {};
        }
        locale.getDisplayCountry(in, country);
        // There is no such exception for the region: a key without one has an empty name and an
        // empty code, which are equal, so a locale key needs a region to get a name.
        if (country == UnicodeString(locale.getCountry())) return {};
        return locale.getDisplayName(in, whole);
    }
    if (source.kind == "currency") {
        // The buffer has room for three units and the terminator.
        if (source.key.size() != 3) return {};
        UChar code[4];
        for (size_t i = 0; i < 3; ++i) code[i] = static_cast<UChar>(source.key[i]);
        code[3] = 0;
        UBool isChoiceFormat = false;
        int32_t length = 0;
        const UChar* name = ucurr_getName(code, in.getName(), UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
        // U_FAILURE is false for warnings, so the default-data warning needs its own test; other
        // warnings let the name through.
        if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) return {};
        UnicodeString result(name, length);
        return result == UnicodeString(source.key.c_str()) ? UnicodeString() : result;
    }
    if (source.kind == "calendar" || source.kind == "collation" || source.kind == "numbers") {
        // The value is wrapped in a locale of undetermined language: kind "calendar" with key
        // "buddhist" gives "und@calendar=buddhist", from which ICU is asked to name the value of
        // that keyword.
        const std::string locale = "und@" + source.kind + "=" + source.key;
        UChar buffer[256];
        const int32_t length = uloc_getDisplayKeywordValue(locale.c_str(), source.kind.c_str(), in.getName(),
                                                           buffer, 256, &status);
        // A name longer than the buffer sets an overflow error and so counts as no name, rather
        // than being cut short.
        if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) return {};
        UnicodeString result(buffer, length);
        return result == UnicodeString(source.key.c_str()) ? UnicodeString() : result;
    }
    // month, quarter: stand-alone wide names, the form a list shows.
    const int32_t index = std::stoi(source.key) - 1;
    icu::DateFormatSymbols symbols(in, status);
    if (U_FAILURE(status)) return {};
    int32_t count = 0;
    // The array belongs to symbols and dies with it, which is why the return below hands out a
    // copy of the element.
    const UnicodeString* names =
        source.kind == "month"
            ? symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE)
            : symbols.getQuarters(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    // Keys count from 1 and the array from 0: quarter "4" reads element 3, while "0" and "5" fall
    // outside and give an empty name.
    return index >= 0 && index < count ? names[index] : UnicodeString();
}

// English CLDR names as the English file writes them: printable ASCII, accents dropped and
// typographic apostrophes straight. Empty when a character has no ASCII form.
UnicodeString asciiEnglish(UnicodeString name) {
    // Built on the first call and reused. If ICU cannot build it, the null stays for the whole run
    // and every name comes back empty.
    static const std::unique_ptr<icu::Transliterator> fold = [] {
        UErrorCode status = U_ZERO_ERROR;
        // Decomposing splits an accented letter into its base and a combining mark, and the mark
        // is then removed: "São Tomé" becomes "Sao Tome".
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            "NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    if (fold == nullptr) return {};
    fold->transliterate(name);
    // These apostrophes have no decomposition, so the step above leaves them; they must be
    // replaced before the range check, which would otherwise reject the name.
    name.findAndReplace(UnicodeString(static_cast<UChar>(0x2019)), UnicodeString("'"));
    name.findAndReplace(UnicodeString(static_cast<UChar>(0x2018)), UnicodeString("'"));
    name.findAndReplace(UnicodeString(static_cast<UChar>(0x02BB)), UnicodeString("'"));   // Pa'anga
    // One unit outside the range empties the whole name. A letter such as "ø", which does not
    // decompose, ends here.
    for (int32_t i = 0; i < name.length(); ++i)
        if (name[i] < 0x20 || name[i] > 0x7E) return {};
    return name;
}

// The ICU locale of a catalog tag: "zh-TW" is "zh_TW".
Locale icuLocale(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    return Locale::forLanguageTag(tag, status);
}

// The quarter names are the catalog's own English ("First Quarter"); CLDR's English differs.
bool englishFromCldr(const Source& source) { return source.kind != "quarter"; }

// What measure and checkEnglish work on, filled by load. An id is turned into a position through
// index, and that position selects its text in english->texts.
struct Data {
    Catalog catalog;
    std::vector<Source> sources;
    std::vector<Kept> kept;
    std::map<uint32_t, size_t> index;   // id -> position in the catalog's ids
    const LanguageTexts* english = nullptr;
};

bool load(const Options& options, Data& data) {
    std::vector<Diagnostic> diagnostics;
    bool ok = loadCatalog(options.texts, expandRuns(catalogRuns()), data.catalog, diagnostics);
    // Printed whether or not loading succeeded, so that no diagnostic is lost.
    for (const Diagnostic& d : diagnostics) std::cerr << formatDiagnostic(d) << "\n";
    if (!ok) return false;
    ok = readSources(options.sources, data.sources);
    // The call stands before "&& ok" so that the kept table is read, and its faults are shown,
    // even when the sources table has failed.
    ok = readKept(options.kept, data.kept) && ok;
    for (size_t i = 0; i < data.catalog.ids.size(); ++i) data.index[data.catalog.ids[i]] = i;
    data.english = data.catalog.find(kEnglishTag);
    // checkEnglish and measure look ids up with index.at, which throws for an unknown id; this
    // loop and the next make load fail first.
    for (const Source& s : data.sources)
        if (data.index.count(s.id) == 0) {
            std::cerr << options.sources << ":" << s.line << ": " << s.id << " is not an id of the catalog\n";
            ok = false;
        }
    for (const Kept& k : data.kept)
        if (data.index.count(k.id) == 0) {
            std::cerr << options.kept << ":" << k.line << ": " << k.id << " is not an id of the catalog\n";
            ok = false;
        }
    return ok;
}

// Reads just the sources table and not the catalog's texts. Names go to standard output and
// messages to standard error, so redirected output holds nothing but id and name lines. Ids
// without a name are reported but do not change the exit status.
int names(const Options& options) {
    if (options.positional.size() != 1 || findLanguage(options.positional[0]) == nullptr) {
        std::cerr << "catalog-cldr: names needs one of the catalog's language tags\n" << kUsage;
        return 2;
    }
    const std::string tag = options.positional[0];
    std::vector<Source> sources;
    if (!readSources(options.sources, sources)) return 1;
    const Locale in = icuLocale(tag);
    size_t missing = 0;
    for (const Source& source : sources) {
        UnicodeString name = cldrName(source, in);
        // Folding can empty a name that CLDR does have, and such an id is then reported as missing
        // too.
        if (tag == kEnglishTag) name = asciiEnglish(name);
        if (name.isEmpty()) {
            std::cerr << "catalog-cldr: no CLDR name in " << tag << " for " << source.id << " (" << source.kind
                      << " " << source.key << "): translate it\n";
            ++missing;
            continue;
        }
        std::cout << source.id << "\t" << utf8(name) << "\n";
    }
    if (missing > 0) std::cerr << "catalog-cldr: " << missing << " id(s) without a CLDR name in " << tag << "\n";
    return 0;
}

// The English file must hold CLDR's English name at every CLDR id and the listed text at every
// kept id; otherwise the table or the text is out of date, and the projection would be wrong.
bool checkEnglish(const Options& options, const Data& data) {
    bool ok = true;
    const Locale en = icuLocale(std::string(kEnglishTag));
    for (const Source& source : data.sources) {
        const std::u16string& text = data.english->texts[data.index.at(source.id)];
        const UnicodeString name = cldrName(source, en);
        // Tested before folding, to tell a name that CLDR lacks from one that merely has no ASCII
        // form; the latter shows up as a mismatch below.
        if (name.isEmpty()) {
            std::cerr << options.sources << ":" << source.line << ": CLDR has no English name for " << source.kind
                      << " " << source.key << "\n";
            ok = false;
            continue;
        }
        const UnicodeString ascii = asciiEnglish(name);
        // Quarters skip the comparison but have already had to pass the test above, so their keys
        // must still lead to a CLDR name.
        if (englishFromCldr(source) && ascii != UnicodeString(text.data(), static_cast<int32_t>(text.size()))) {
            std::cerr << options.sources << ":" << source.line << ": " << source.id << " holds \"" << toUtf8(text)
                      << "\", CLDR's English name of " << source.kind << " " << source.key << " is \"" << utf8(ascii)
                      << "\"\n";
            ok = false;
        }
    }
    for (const Kept& kept : data.kept) {
        const std::string text = toUtf8(data.english->texts[data.index.at(kept.id)]);
        if (text != kept.text) {
            std::cerr << options.kept << ":" << kept.line << ": " << kept.id << " holds \"" << text
                      << "\", the list keeps \"" << kept.text << "\"\n";
            ok = false;
        }
    }
    return ok;
}

// A failed load ends the run, but a failed English check does not: the table is still printed, and
// the fault shows in the exit status.
int measure(const Options& options) {
    Data data;
    if (!load(options, data)) return 1;
    bool ok = checkEnglish(options, data);
    if (ok)
        std::cout << "English: CLDR's names at all " << data.sources.size() << " data ids, and the "
                  << data.kept.size() << " texts kept in English as listed\n";

    // What every translation holds as in English by the catalog's own rules.
    size_t passThrough = 0, definitions = 0;
    std::set<uint32_t> fixed;
    for (size_t i = 0; i < data.catalog.ids.size(); ++i) {
        const uint32_t id = data.catalog.ids[i];
        // Tested first, so a time-zone id whose text is "%1" counts as pass-through and not as a
        // definition as well.
        if (data.english->texts[i] == u"%1") {
            ++passThrough;
            fixed.insert(id);
        } else if (id >= kFirstTimeZoneId && id <= kLastTimeZoneId && id % 2 == 0) {
            ++definitions;
            fixed.insert(id);
        }
    }
    std::cout << "fixed in every language: " << passThrough << " pass-through texts \"%1\", " << definitions
              << " time-zone definitions\n\n";
    // The widths must match those of the rows printed in the loop. setw holds for one field, while
    // left and right stay in force until changed.
    std::cout << std::left << std::setw(7) << "lang" << std::right << std::setw(7) << "fixed" << std::setw(7) << "cldr"
              << std::setw(7) << "kept" << std::setw(8) << "total" << std::setw(7) << "room" << std::setw(12)
              << "categories" << std::setw(10) << "no-cldr" << "  cldr names equal to English\n";
    for (const Language& language : catalogLanguages()) {
        if (language.tag == kEnglishTag) continue;
        const Locale in = icuLocale(language.tag);
        // Each id counts once, for the first group that claims it: fixed texts, then CLDR names,
        // then kept texts. The counters below rise only when the insertion is new.
        std::set<uint32_t> equal = fixed;
        size_t cldrEqual = 0, noName = 0;
        std::string examples;
        for (const Source& source : data.sources) {
            const UnicodeString name = cldrName(source, in);
            if (name.isEmpty()) {
                ++noName;
                continue;
            }
            const std::u16string& text = data.english->texts[data.index.at(source.id)];
            // The translated name is compared unfolded with the ASCII English text, so a name that
            // keeps an accent English has dropped is not equal. The comparison comes first, so
            // that differing ids never enter the set.
            if (name == UnicodeString(text.data(), static_cast<int32_t>(text.size())) && equal.insert(source.id).second) {
                ++cldrEqual;
                examples += (examples.empty() ? "" : ", ") + utf8(name);
            }
        }
        size_t keptEqual = 0, categories = 0;
        for (const Kept& kept : data.kept) {
            // The language is tested before the insertion; the other way round, a text this
            // language translates would be added to its total.
            if (kept.languages.count(language.tag) == 0 || !equal.insert(kept.id).second) continue;
            if (kept.id < 33000) {
                ++categories;
            } else {
                ++keptEqual;
            }
        }
        // Equals fixed.size() + cldrEqual + keptEqual + categories, as every insertion after the
        // initial copy raises exactly one counter.
        const size_t total = equal.size();
        const bool within = total >= kMinEqual && total <= kMaxEqual && categories >= kMinCategoriesEqual &&
                            categories <= kMaxCategoriesEqual;
        // Room is the distance to the upper bound: a total of 200 leaves 49. Above the bound it
        // prints -1, because the unsigned subtraction would wrap around.
        std::cout << std::left << std::setw(7) << language.tag << std::right << std::setw(7) << fixed.size()
                  << std::setw(7) << cldrEqual << std::setw(7) << keptEqual + categories << std::setw(8) << total
                  << std::setw(7) << (total <= kMaxEqual ? static_cast<long>(kMaxEqual - total) : -1L)
                  << std::setw(12) << categories << std::setw(10) << noName << "  " << examples << "\n";
        // The loop carries on after a language out of bounds, so one run shows them all.
        if (!within) {
            std::cerr << "catalog-cldr: " << language.tag << " projects " << total << " texts equal to English ("
                      << categories << " category names); the bounds are " << kMinEqual << ".." << kMaxEqual << " ("
                      << kMinCategoriesEqual << ".." << kMaxCategoriesEqual << ")\n";
            ok = false;
        }
    }
    std::cout << "\ntotal: texts equal to English over all " << data.catalog.ids.size()
              << " ids (bounds " << kMinEqual << ".." << kMaxEqual << "); kept: texts kept in English, category names"
              << " included; categories: kept category names (bounds " << kMinCategoriesEqual << ".."
              << kMaxCategoriesEqual << "); room: further texts a translation may leave as in English;"
              << " no-cldr: ids without a CLDR name in the language\n";
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Points at the setting that the argument names, or is null for anything else, so that the
        // three options share the code below.
        std::string* value = arg == "--texts" ? &options.texts
                             : arg == "--sources" ? &options.sources
                             : arg == "--kept" ? &options.kept
                                               : nullptr;
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // "--". An option in last place has no value and leads to the usage text.
        if (value != nullptr && i + 1 < argc) {
            *value = argv[++i];
        } else if (value != nullptr || arg.rfind("--", 0) == 0) {
            std::cerr << kUsage;
            return 2;
        } else {
            // Arguments with a single dash land here too; names and measure then check how many
            // there are.
            options.positional.push_back(arg);
        }
    }
    const std::string command = argv[1];
    if (command == "names") return names(options);
    // measure takes no positional arguments; with any, the comma expression prints the usage text
    // and yields 2.
    if (command == "measure") return options.positional.empty() ? measure(options) : (std::cerr << kUsage, 2);
    std::cerr << kUsage;
    return 2;
}
