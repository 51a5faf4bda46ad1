// The gates that every language's texts pass before the build takes them, beyond the rules of
// each text file (textfile.h). They run on a catalog that keeps those rules, so that a line is
// the line of its id: each diagnostic names the file, the line, the column and the reason.
//
//   equal to English   a translation keeps 139 to 249 of all its texts as in English, and 4 to
//                      25 of the 42 category names among them
//   script             a translated text holds letters of its language's script, unless it is
//                      the English text or nothing but terms the glossary keeps in English
//   spelling           every word is known to the language's dictionary or listed in the
//                      project's word list dictionary/<tag>.txt (no dictionary: ja, zh)
//   completeness       on demand: all 21 languages have their text file
#pragma once

#include "characters.h"
#include "glossary.h"
#include "textfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace catalog {

constexpr size_t kMinEqualToEnglish = 139;
constexpr size_t kMaxEqualToEnglish = 249;
constexpr size_t kMinCategoriesEqualToEnglish = 4;
constexpr size_t kMaxCategoriesEqualToEnglish = 25;

// What the gates demand of one language.
struct LanguageRules {
    const char* tag;
    Script script;
    const char* dictionary;   // enchant's tag of the pinned dictionary; nullptr: no spelling gate
    const char* provider;     // the enchant provider that holds it
    const char* package;      // the Debian package that installs it
};
// The rules of a language of languages.inc; nullptr for another tag.
const LanguageRules* rulesOf(std::string_view tag);

void checkEqualToEnglish(const Catalog& catalog, std::vector<Diagnostic>& out);
void checkScripts(const Catalog& catalog, const Glossary& glossary, std::vector<Diagnostic>& out);
// The word lists are `wordListDir`/<tag>.txt: one word per line, exactly as it is written in
// the texts (a word listed with a small initial also stands for it capitalised); a line that
// begins with '#' is a comment, an empty line is allowed; a missing list is an empty one.
void checkSpelling(const Catalog& catalog, const std::string& wordListDir, std::vector<Diagnostic>& out);
void checkCompleteness(const Catalog& catalog, std::vector<Diagnostic>& out);

struct GateOptions {
    std::string wordListDir;
    std::string glossaryPath;
    bool allLanguages = false;   // demand every language's text file
};
// All gates; true when the catalog passes them.
bool checkGates(const Catalog& catalog, const GateOptions& options, std::vector<Diagnostic>& out);

}  // namespace catalog
