/*
 * Turns the glossary into the list of terms that stay in English and masks those terms in a text.
 * The reader reports a faulty line and goes on, so one bad line does not cost the others. It
 * leaves the list sorted longest first, and the masking relies on that order because it takes the
 * terms one after another over the same working copy.
 */
#include "glossary.h"

#include "characters.h"

#include <algorithm>
#include <set>

namespace catalog {

Glossary readGlossary(const std::string& path, std::vector<Diagnostic>& out) {
    Glossary glossary;
    std::set<std::string> terms;
    const bool read = readListFile(path, [&](size_t lineNumber, const std::string& line) {
        const auto refuse = [&](size_t column, std::string reason) {
            out.push_back({path, lineNumber, column, std::move(reason)});
        };
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos) {
            refuse(0, "a term's line is <term><TAB><keep|translate><TAB><meaning>");
            return;
        }
        const std::string term = line.substr(0, tab1);
        const std::string decision = line.substr(tab1 + 1, tab2 - tab1 - 1);
        std::u16string text;
        if (term.empty() || term.front() == ' ' || term.back() == ' ' || !fromUtf8(term, text)) {
            refuse(1, "the term is empty, has a blank at an end, or is not UTF-8 of the Basic Multilingual Plane");
            return;
        }
        if (decision != "keep" && decision != "translate") {
            // The column counts UTF-16 units from 1: after a term of 4 units the tab is column 5
            // and the decision begins at column 6, which is 4 + 2.
            refuse(text.size() + 2, "decision '" + decision + "' is neither 'keep' nor 'translate'");
            return;
        }
        if (tab2 + 1 == line.size()) {
            refuse(0, "the term has no meaning after its decision");
            return;
        }
        // Terms of both decisions go into the set, so a term listed once as "keep" and once as
        // "translate" is refused too. The first listing stands.
        if (!terms.insert(term).second) {
            refuse(1, "'" + term + "' is listed twice");
            return;
        }
        if (decision == "keep") glossary.kept.push_back(std::move(text));
    });
    if (!read) out.push_back({path, 0, 0, "cannot read the glossary"});
    // The longest first, so that "Tessaline Connector" is blanked before "Tessaline".
    std::stable_sort(glossary.kept.begin(), glossary.kept.end(),
                     [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
    return glossary;
}

std::u16string blankKeptTerms(const std::u16string& text, const Glossary& glossary) {
    std::u16string blanked = text;
    for (const std::u16string& term : glossary.kept) {
        // A match inside a longer word is skipped by one unit only, so a later match that overlaps
        // it is still found.
        for (size_t at = blanked.find(term); at != std::u16string::npos; at = blanked.find(term, at + 1)) {
            const size_t after = at + term.size();
            if ((at > 0 && isWordCharacter(blanked[at - 1])) || (after < blanked.size() && isWordCharacter(blanked[after])))
                continue;
            // One blank per unit keeps the length, so a position in the result is the same
            // position in `text`.
            std::fill_n(blanked.begin() + static_cast<std::ptrdiff_t>(at), term.size(), u' ');
        }
    }
    return blanked;
}

}  // namespace catalog
