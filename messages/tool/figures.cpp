/*
 * Computes the counts that describe a catalog and prints them as text. The work goes by index:
 * position i in a language's texts, in the English texts and in the catalog's ids means the same
 * message, so the lists must stay in step. The comparison with English is a function of its own
 * because the gates judge translations by the same count. Printing reads just the computed figures
 * and never goes back to the catalog.
 */
#include "figures.h"

#include "gates.h"
#include "layout.h"

#include <algorithm>

namespace catalog {

// The pointer leads into the languages vector, so it lasts only as long as this object lives and
// that vector is not changed.
const LanguageFigures* Figures::find(const std::string& tag) const {
    for (const LanguageFigures& language : languages)
        if (language.tag == tag) return &language;
    return nullptr;
}

EqualToEnglish countEqualToEnglish(const Catalog& catalog, const LanguageTexts& language) {
    EqualToEnglish count;
    const LanguageTexts* english = catalog.find(kEnglishTag);
    // Without English there is nothing to compare with, and both counts stay 0.
    if (english == nullptr) return count;
    for (size_t i = 0; i < language.texts.size() && i < english->texts.size(); ++i)
        if (language.texts[i] == english->texts[i]) {
            ++count.all;
            if (catalog.ids[i] < kFirstTextId) ++count.categories;
        }
    return count;
}

Figures computeFigures(const Catalog& catalog) {
    Figures figures;
    figures.ids = catalog.ids.size();
    figures.blocks = runsOf(catalog.ids).size();
    figures.categories = static_cast<size_t>(
        std::count_if(catalog.ids.begin(), catalog.ids.end(), [](uint32_t id) { return id < kFirstTextId; }));
    for (const LanguageTexts& language : catalog.languages) {
        LanguageFigures f;
        f.tag = language.language.tag;
        f.langid = language.language.langid;
        f.equalToEnglish = countEqualToEnglish(catalog, language);
        // Starts at the largest value so that the first text replaces it. A language without texts
        // gets 0, as no text would ever lower it.
        f.shortestUnits = language.texts.empty() ? 0 : SIZE_MAX;
        for (size_t i = 0; i < language.texts.size(); ++i) {
            const std::u16string& text = language.texts[i];
            const uint32_t id = catalog.ids[i];
            const Markers markers = scanMarkers(text);
            if (markers.highest > 0) {
                ++f.withMarkers;
                ++f.byHighestMarker[static_cast<size_t>(markers.highest)];
                // Bits 1 to highest set, the mask of a text without gaps. For highest 3 it is (1
                // << 4) - 2 = 14, binary 1110; a text with just %1 and %3 has 1010 and is listed
                // as a gap.
                const auto dense = static_cast<uint16_t>((1u << (markers.highest + 1)) - 2);
                if (markers.numbers != dense) f.markerGaps.push_back(id);
            }
            if (markers.repeated) ++f.repeatedMarker;
            if (markers.percentEscape) f.percentEscapes.push_back(id);
            if (text == u"%1") ++f.passThrough;
            // The 2 is the CR LF that ends a stored text: "%1" counts as 4 units.
            f.longestUnits = std::max(f.longestUnits, text.size() + 2);
            f.shortestUnits = std::min(f.shortestUnits, text.size() + 2);
            f.largestEntry = std::max(f.largestEntry, entryLength(text.size() + 2));
        }
        figures.languages.push_back(std::move(f));
    }
    return figures;
}

namespace {

void printIds(std::ostream& out, const std::vector<uint32_t>& ids) {
    // Ids 5 and 9 print as "2 (5, 9)", an empty list as a plain "0".
    out << ids.size();
    if (ids.empty()) return;
    out << " (";
    for (size_t i = 0; i < ids.size(); ++i) out << (i ? ", " : "") << ids[i];
    out << ")";
}

}  // namespace

void printFigures(const Figures& figures, std::ostream& out) {
    out << "ids: " << figures.ids << "\nblocks: " << figures.blocks << "\nlanguages: " << figures.languages.size()
        << "\n";
    for (const LanguageFigures& f : figures.languages) {
        out << "\n" << f.tag << " (LANGID " << f.langid << ")\n";
        // English would equal itself in every text, so these lines are left out for it.
        if (f.tag != kEnglishTag)
            out << "  texts equal to English: " << f.equalToEnglish.all << " of " << figures.ids << " (a translation keeps "
                << kMinEqualToEnglish << " to " << kMaxEqualToEnglish << ")\n  category names equal to English: "
                << f.equalToEnglish.categories << " of " << figures.categories << " (" << kMinCategoriesEqualToEnglish << " to "
                << kMaxCategoriesEqualToEnglish << ")\n";
        out << "  texts with markers: " << f.withMarkers << "\n  by highest marker (%1..%9):";
        // Slot 0 is skipped because texts without markers are never counted in the array.
        for (size_t n = 1; n <= 9; ++n) out << (n == 1 ? " " : ",") << f.byHighestMarker[n];
        out << "\n  texts using a marker more than once: " << f.repeatedMarker << "\n  texts with marker gaps: ";
        printIds(out, f.markerGaps);
        out << "\n  texts with \"%%\": ";
        printIds(out, f.percentEscapes);
        out << "\n  texts that are exactly \"%1\": " << f.passThrough << "\n  longest text: " << f.longestUnits
            << " units with CR LF\n  shortest text: " << f.shortestUnits
            << " units with CR LF\n  largest entry: " << f.largestEntry << " bytes\n";
    }
}

}  // namespace catalog
