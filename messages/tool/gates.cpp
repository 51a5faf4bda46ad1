/*
 * Judges the texts of a catalog as translations: how many equal English, whether the others are
 * written in the language's script, and whether their words are spelled correctly. checkGates
 * reads the glossary, runs the checks in turn and sorts what they found. Each check appends
 * diagnostics to one shared list and carries on after a fault, so a single run shows them all. The
 * table of rules decides what applies to a language: a null dictionary means no spelling check.
 * The checks pair texts and ids by index, and text i stands on line i + 1 of its file.
 */
#include "gates.h"

#include "figures.h"
#include "spelling.h"

#include <filesystem>
#include <map>
#include <unordered_set>

namespace catalog {

namespace {

// One row per language of languages.inc. The dictionaries are those Debian packages: hunspell's,
// and voikko's for Finnish; there is none for Japanese and Chinese.
const LanguageRules kRules[] = {
    {"zh-TW", Script::han, nullptr, nullptr, nullptr},
    {"cs-CZ", Script::latin, "cs_CZ", "hunspell", "hunspell-cs"},
    {"da-DK", Script::latin, "da_DK", "hunspell", "hunspell-da"},
    {"de-DE", Script::latin, "de_DE", "hunspell", "hunspell-de-de"},
    {"en-US", Script::latin, "en_US", "hunspell", "hunspell-en-us"},
    {"fi-FI", Script::latin, "fi", "voikko", "voikko-fi and libenchant-2-voikko"},
    {"fr-FR", Script::latin, "fr_FR", "hunspell", "hunspell-fr"},
    {"hu-HU", Script::latin, "hu_HU", "hunspell", "hunspell-hu"},
    {"it-IT", Script::latin, "it_IT", "hunspell", "hunspell-it"},
    {"ja-JP", Script::japanese, nullptr, nullptr, nullptr},
    {"ko-KR", Script::hangul, "ko_KR", "hunspell", "hunspell-ko"},
    {"nl-NL", Script::latin, "nl_NL", "hunspell", "hunspell-nl"},
    {"nb-NO", Script::latin, "nb_NO", "hunspell", "hunspell-no"},
    {"pl-PL", Script::latin, "pl_PL", "hunspell", "hunspell-pl"},
    {"pt-BR", Script::latin, "pt_BR", "hunspell", "hunspell-pt-br"},
    {"ru-RU", Script::cyrillic, "ru_RU", "hunspell", "hunspell-ru"},
    {"sk-SK", Script::latin, "sk_SK", "hunspell", "hunspell-sk"},
    {"sv-SE", Script::latin, "sv_SE", "hunspell", "hunspell-sv"},
    {"th-TH", Script::thai, "th_TH", "hunspell", "hunspell-th"},
    {"zh-CN", Script::han, nullptr, nullptr, nullptr},
    {"es-ES", Script::latin, "es_ES", "hunspell", "hunspell-es"},
};

// The project's word list of a language: the words as listed.
std::unordered_set<std::u16string> readWordList(const std::string& path, std::vector<Diagnostic>& out) {
    std::unordered_set<std::u16string> words;
    // A return inside the callback drops just that line, so one bad line does not hide faults in
    // the rest of the list.
    const bool read = readListFile(path, [&](size_t lineNumber, const std::string& line) {
        std::u16string word;
        if (!fromUtf8(line, word)) {
            out.push_back({path, lineNumber, 0, "not UTF-8 of the Basic Multilingual Plane"});
            return;
        }
        const size_t blank = line.find_first_of(" \t\r");
        if (blank != std::string::npos) {
            // Columns count from 1, so "foo bar" is reported at column 4. A '\r' counts as a blank
            // too, as it would otherwise become part of the word and never match.
            out.push_back({path, lineNumber, blank + 1, "a word list holds one word per line, without blanks"});
            return;
        }
        words.insert(std::move(word));
    });
    // The caller still gets an empty set and goes on with the dictionary alone. The diagnostic is
    // what makes the gates fail.
    if (!read) out.push_back({path, 0, 0, "cannot read the word list"});
    return words;
}

// Listed as it stands, or listed with a small initial and written capitalised here.
bool listed(const std::unordered_set<std::u16string>& list, const std::u16string& word) {
    // Works in one direction only. With "server" listed, "Server" passes but "SERVER" does not;
    // with "Server" listed, "server" does not pass.
    if (list.count(word) != 0) return true;
    if (word.empty() || !isUpper(word[0])) return false;
    std::u16string lowered = word;
    lowered[0] = static_cast<char16_t>(toLower(word[0]));
    return lowered[0] != word[0] && list.count(lowered) != 0;
}

}  // namespace

// The result points into the static table and stays valid for the whole run. It is null for an
// unknown tag, which callers must test for.
const LanguageRules* rulesOf(std::string_view tag) {
    for (const LanguageRules& rules : kRules)
        if (tag == rules.tag) return &rules;
    return nullptr;
}

void checkEqualToEnglish(const Catalog& catalog, std::vector<Diagnostic>& out) {
    for (const LanguageTexts& language : catalog.languages) {
        if (language.language.tag == kEnglishTag) continue;
        const EqualToEnglish count = countEqualToEnglish(catalog, language);
        // Both counts must lie in their ranges, ends included. Too many equal texts suggests some
        // were left untranslated, too few that texts meant to stay as in English were changed. The
        // test fixture's 145 and 19 pass.
        if (count.all >= kMinEqualToEnglish && count.all <= kMaxEqualToEnglish &&
            count.categories >= kMinCategoriesEqualToEnglish && count.categories <= kMaxCategoriesEqualToEnglish)
            continue;
        // Line and column 0 mean that the diagnostic concerns the file as a whole.
        out.push_back({language.path, 0, 0,
                       std::to_string(count.all) + " texts equal their English text, " +
                           std::to_string(count.categories) + " of them category names; a translation keeps " +
                           std::to_string(kMinEqualToEnglish) + " to " + std::to_string(kMaxEqualToEnglish) +
                           " of all ids as in English, and " + std::to_string(kMinCategoriesEqualToEnglish) + " to " +
                           std::to_string(kMaxCategoriesEqualToEnglish) + " of the category names"});
    }
}

void checkScripts(const Catalog& catalog, const Glossary& glossary, std::vector<Diagnostic>& out) {
    const LanguageTexts* english = catalog.find(kEnglishTag);
    if (english == nullptr) return;
    for (const LanguageTexts& language : catalog.languages) {
        const LanguageRules* rules = rulesOf(language.language.tag);
        if (language.language.tag == kEnglishTag || rules == nullptr) continue;
        for (size_t i = 0; i < language.texts.size() && i < english->texts.size(); ++i) {
            const std::u16string& text = language.texts[i];
            // Texts equal to English are left to checkEqualToEnglish, which limits how many there
            // may be.
            if (text == english->texts[i]) continue;
            // Markers and kept terms are blanked so that their Latin letters are not taken for the
            // translation's own. The blanking must keep every position, because firstLetter below
            // becomes a column of the original text.
            const std::u16string rest = blankKeptTerms(blankMarkers(text), glossary);
            size_t firstLetter = std::u16string::npos;
            bool hasScript = false;
            // One letter of the script is enough, so a sentence that mixes kanji with Latin names
            // passes.
            for (size_t k = 0; k < rest.size() && !hasScript; ++k) {
                if (!isLetter(rest[k])) continue;
                if (firstLetter == std::u16string::npos) firstLetter = k;
                hasScript = isLetterOf(rest[k], rules->script);
            }
            // A text with no letters left, such as one of just markers and digits, has nothing to
            // translate and passes.
            if (hasScript || firstLetter == std::u16string::npos) continue;
            out.push_back({language.path, i + 1, textColumn(catalog.ids[i]) + firstLetter,
                           std::string("a translated text without ") + scriptName(rules->script) +
                               " letters: it is the English text, or holds no word but terms the glossary keeps in English"});
        }
    }
}

// Letters before the apostrophe of an elision: "quest'", "dell'", "jusqu'", "lorsqu'".
constexpr size_t kLongestElision = 7;

void checkSpelling(const Catalog& catalog, const std::string& wordListDir, std::vector<Diagnostic>& out) {
    for (const LanguageTexts& language : catalog.languages) {
        const LanguageRules* rules = rulesOf(language.language.tag);
        if (rules == nullptr || rules->dictionary == nullptr) continue;
        std::string error;
        const std::unique_ptr<Speller> speller = Speller::open(rules->dictionary, rules->provider, error);
        // A dictionary that cannot be opened is a fault, not a reason to skip the language;
        // otherwise a machine without it would pass texts nobody had checked.
        if (!speller) {
            out.push_back({language.path, 0, 0,
                           "no spelling check without its dictionary: " + error + " (Debian: " + rules->package +
                               ", installed by scripts/setup.sh)"});
            continue;
        }
        const std::string listPath =
            (std::filesystem::path(wordListDir) / (std::string(language.language.tag) + ".txt")).string();
        const std::unordered_set<std::u16string> list = readWordList(listPath, out);
        // The project's list is asked first and the dictionary only for words not listed there.
        const auto plainKnown = [&](const std::u16string& word) { return listed(list, word) || speller->knows(word); };
        // An elided article or preposition (l', d', nell', quest') joins the next word with an
        // apostrophe; when the dictionary does not know the joined form, the word after the
        // apostrophe decides, provided what stands before it is short enough to be an elision.
        const std::string_view tag = language.language.tag;
        const bool elides = tag == "fr-FR" || tag == "it-IT";   // the languages that write elisions
        const auto known = [&](const std::u16string& word) {
            if (plainKnown(word)) return true;
            if (!elides) return false;
            const size_t apostrophe = word.find_last_of(u"'\u2019");
            // The apostrophe's index is the number of characters before it. In "dell'utente" it is
            // 4, within the limit of 7, so "utente" decides. Something must stand on both sides,
            // so a word that begins or ends with its last apostrophe gets no second chance.
            return apostrophe != std::u16string::npos && apostrophe > 0 && apostrophe <= kLongestElision &&
                   apostrophe + 1 < word.size() && plainKnown(word.substr(apostrophe + 1));
        };

        struct Unknown {
            size_t line, column, times;
        };
        // The map finds a word's entry again, while the vector beside it keeps the order in which
        // the words were first met.
        std::map<std::u16string, Unknown> unknown;   // by word, in the order of the words
        std::vector<std::u16string> order;
        const auto report = [&](const std::u16string& word, size_t i, size_t index) {
            const auto [at, added] = unknown.try_emplace(word, Unknown{i + 1, textColumn(catalog.ids[i]) + index, 0});
            if (added) order.push_back(word);
            ++at->second.times;
        };
        WordSplitter splitter(language.language.tag);
        const LanguageTexts* english = catalog.find(kEnglishTag);
        for (size_t i = 0; i < language.texts.size(); ++i) {
            // A translation's text that equals its English text is English by decision (data such
            // as the time-zone definitions, kept names): the English check has read it.
            if (english != nullptr && &language != english && i < english->texts.size() &&
                language.texts[i] == english->texts[i])
                continue;
            // Word positions found in the blanked text are used as columns of the file, so here
            // too blanking must not shift anything.
            const std::u16string text = blankMarkers(language.texts[i]);
            for (const Word& word : splitter.split(text)) {
                const std::u16string whole = text.substr(word.index, word.length);
                // The whole word is tried before its parts, so a compound that is listed or in the
                // dictionary passes even if a part alone would not.
                if (known(whole)) continue;
                if (word.parts.empty()) {
                    report(whole, i, word.index);
                    continue;
                }
                for (const auto& [index, length] : word.parts) {
                    const std::u16string part = text.substr(index, length);
                    // Only the unknown parts are reported, each at its own position, so that the
                    // message names what has to be mended or listed.
                    if (!known(part)) report(part, i, index);
                }
            }
        }
        for (const std::u16string& word : order) {
            const Unknown& u = unknown.at(word);
            out.push_back({language.path, u.line, u.column,
                           "'" + toUtf8(word) + "' is not a word of " + rules->dictionary +
                               (u.times > 1 ? " (" + std::to_string(u.times) + " times)" : std::string()) +
                               ": mend its spelling, or list it in " + listPath +
                               " if it is a name, a term or an identifier"});
        }
    }
}

void checkCompleteness(const Catalog& catalog, std::vector<Diagnostic>& out) {
    // Goes through the languages the catalog should have, not those it has, since a missing one
    // leaves no entry to look at.
    for (const Language& language : catalogLanguages())
        if (catalog.find(language.tag) == nullptr)
            out.push_back({(std::filesystem::path(catalog.dir) / (std::string(language.tag) + ".txt")).string(), 0, 0,
                           "missing: the catalog is built with all " + std::to_string(catalogLanguages().size()) +
                               " languages"});
}

bool checkGates(const Catalog& catalog, const GateOptions& options, std::vector<Diagnostic>& out) {
    // The list may already hold diagnostics from earlier steps. With 2 in it on entry, only those
    // from the third on are sorted, and the result is true if there are still 2 at the end. It is
    // taken before the glossary is read, so a fault in the glossary fails the gates as well.
    const size_t before = out.size();
    const Glossary glossary = readGlossary(options.glossaryPath, out);
    if (options.allLanguages) checkCompleteness(catalog, out);
    checkEqualToEnglish(catalog, out);
    checkScripts(catalog, glossary, out);
    checkSpelling(catalog, options.wordListDir, out);
    sortDiagnostics(out, before);
    return out.size() == before;
}

}  // namespace catalog
