// Spelling: the words of a text, and the dictionaries (through libenchant) that know them.
#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace catalog {

// A word of a text, by index and length in UTF-16 units. A hyphenated compound ("e-mail",
// "sum-of-the-years") is one word with its parts; a single word has no parts.
struct Word {
    size_t index;
    size_t length;
    std::vector<std::pair<size_t, size_t>> parts;   // index and length of each part
};

// Cuts texts into the words the spelling gate checks, at ICU's word boundaries for a language
// (which also separates the words of Thai, written without blanks). Words are made of letters,
// with apostrophes inside them ("don't", "l'utilisateur"); numbers and tokens holding a digit
// ("x64", "Win32") are left out, as are markers, which the caller blanks first.
class WordSplitter {
public:
    explicit WordSplitter(const std::string& languageTag);
    ~WordSplitter();
    WordSplitter(const WordSplitter&) = delete;
    WordSplitter& operator=(const WordSplitter&) = delete;
    std::vector<Word> split(const std::u16string& text);

private:
    std::unique_ptr<icu::BreakIterator> iterator_;
};

// One dictionary of one enchant provider, exactly that one: no other provider, no fallback to
// a neighbouring tag ("de" for "de_AT"), and no personal word list of the user, so that the
// gate answers the same on every machine with the same packages.
class Speller {
public:
    // nullptr and `error` set when that dictionary is not installed.
    static std::unique_ptr<Speller> open(const std::string& dictionary, const std::string& provider,
                                         std::string& error);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;
    // True when the dictionary knows `word` (UTF-16). Each distinct word is looked up once.
    bool knows(const std::u16string& word);

private:
    struct Handles;
    explicit Speller(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
    std::unordered_map<std::u16string, bool> known_;
};

}  // namespace catalog
