// The catalog's figures, printed by `catalog figures` so that anyone can compare them with what
// the catalog is meant to hold; tests assert the English ones.
#pragma once

#include "textfile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace catalog {

// Ids below this are the category names; the event and other texts start here.
constexpr uint32_t kFirstTextId = 33000;

// How many texts of a language are the same as the English text of their id: of all ids, and
// of the category names (ids below kFirstTextId) alone.
struct EqualToEnglish {
    size_t all = 0;
    size_t categories = 0;
};
EqualToEnglish countEqualToEnglish(const Catalog& catalog, const LanguageTexts& language);

struct LanguageFigures {
    std::string tag;
    uint16_t langid = 0;
    EqualToEnglish equalToEnglish;
    size_t withMarkers = 0;                // texts holding at least one marker
    std::array<size_t, 10> byHighestMarker{};   // [n]: texts whose highest marker is %n
    size_t repeatedMarker = 0;             // texts using one marker more than once
    std::vector<uint32_t> markerGaps;      // ids whose markers are not %1 to %highest
    std::vector<uint32_t> percentEscapes;  // ids holding "%%"
    size_t passThrough = 0;                // texts that are exactly "%1"
    size_t longestUnits = 0;               // UTF-16 units, CR LF included
    size_t shortestUnits = 0;
    size_t largestEntry = 0;               // bytes of the longest MESSAGE_RESOURCE_ENTRY
};

struct Figures {
    size_t ids = 0;
    size_t categories = 0;   // ids below kFirstTextId
    size_t blocks = 0;
    std::vector<LanguageFigures> languages;   // in the catalog's order
    const LanguageFigures* find(const std::string& tag) const;
};

Figures computeFigures(const Catalog& catalog);
void printFigures(const Figures& figures, std::ostream& out);

}  // namespace catalog
