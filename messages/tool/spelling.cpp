/*
 * Finds the words of a text and asks one enchant dictionary about them. WordSplitter walks ICU's
 * word boundaries and returns positions in the caller's text, joining hyphenated words into
 * compounds. Speller is built only through open, which hands over broker and dictionary once they
 * are proved to be the requested pair; knows then looks in its cache before it asks enchant.
 */
#include "spelling.h"

#include "characters.h"
#include "textfile.h"

#include <enchant.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>

namespace catalog {

WordSplitter::WordSplitter(const std::string& languageTag) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(languageTag, status);
    iterator_.reset(icu::BreakIterator::createWordInstance(U_SUCCESS(status) ? locale : icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) iterator_.reset();
}

WordSplitter::~WordSplitter() = default;

std::vector<Word> WordSplitter::split(const std::u16string& text) {
    std::vector<Word> words;
    if (!iterator_) return words;
    // The alias shares the text's storage without copying it, so the iterator's boundaries index
    // straight into `text`.
    const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
    iterator_->setText(alias);
    bool joinable = false;   // the last word ends where a hyphen and the next word may follow
    for (int32_t start = iterator_->first(), end = iterator_->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator_->next()) {
        const auto from = static_cast<size_t>(start), to = static_cast<size_t>(end);
        const int32_t status = iterator_->getRuleStatus();
        bool digit = false;
        for (size_t i = from; i < to; ++i) digit = digit || isDigit(text[i]);
        // ICU's statuses from LETTER up to IDEO_LIMIT cover letters, kana and ideographs; blanks,
        // punctuation and plain numbers fall below. The digit test also drops mixed tokens.
        if (status < UBRK_WORD_LETTER || status >= UBRK_WORD_IDEO_LIMIT || digit) {
            // A hyphen between two words joins them; anything else ends the compound.
            const bool hyphen = to == from + 1 && (text[from] == u'-' || text[from] == u'\u2010');
            joinable = joinable && hyphen && !words.empty() && words.back().index + words.back().length == from;
            continue;
        }
        // In "e-mail" the word "e" ends at 1, the hyphen is unit 1 and "mail" starts at 2, so 0 +
        // 1 + 1 == 2 joins them: parts (0, 1) and (2, 4), length 6. A word that follows directly,
        // with no hyphen between, fails this test and stands alone.
        if (joinable && words.back().index + words.back().length + 1 == from) {
            Word& compound = words.back();
            if (compound.parts.empty()) compound.parts.emplace_back(compound.index, compound.length);
            compound.parts.emplace_back(from, to - from);
            compound.length = to - compound.index;
        } else {
            words.push_back({from, to - from, {}});
        }
        joinable = true;
    }
    return words;
}

struct Speller::Handles {
    EnchantBroker* broker = nullptr;
    EnchantDict* dict = nullptr;
    ~Handles() {
        // The dictionary belongs to its broker, so it has to go while the broker still exists.
        if (dict != nullptr) enchant_broker_free_dict(broker, dict);
        if (broker != nullptr) enchant_broker_free(broker);
    }
};

Speller::Speller(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

Speller::~Speller() = default;

std::unique_ptr<Speller> Speller::open(const std::string& dictionary, const std::string& provider, std::string& error) {
    // Enchant reads (and creates) a personal word list in its configuration directory; /dev/null
    // holds none and cannot hold one.
    setenv("ENCHANT_CONFIG_DIR", "/dev/null", 1);
    auto handles = std::make_unique<Handles>();
    handles->broker = enchant_broker_init();
    if (handles->broker == nullptr) {
        error = "enchant cannot start";
        return nullptr;
    }
    // The ordering only states a preference; what enchant really opened is compared with the
    // request below.
    enchant_broker_set_ordering(handles->broker, dictionary.c_str(), provider.c_str());
    handles->dict = enchant_broker_request_dict(handles->broker, dictionary.c_str());
    struct Described {
        std::string tag, provider;
    } described;
    if (handles->dict != nullptr)
        enchant_dict_describe(
            handles->dict,
            [](const char* tag, const char* name, const char*, const char*, void* data) {
                *static_cast<Described*>(data) = {tag, name};
            },
            &described);
    if (described.tag != dictionary || described.provider != provider) {
        error = "the dictionary " + dictionary + " of " + provider + " is not installed" +
                (described.tag.empty() ? "" : " (enchant offers " + described.tag + " of " + described.provider + ")");
        return nullptr;
    }
    return std::unique_ptr<Speller>(new Speller(std::move(handles)));
}

bool Speller::knows(const std::u16string& word) {
    const auto found = known_.find(word);
    if (found != known_.end()) return found->second;
    const std::string utf8 = toUtf8(word);
    // Zero means known. A miss and an enchant error both count as unknown, and that answer is
    // cached too.
    const bool known = enchant_dict_check(handles_->dict, utf8.data(), static_cast<ssize_t>(utf8.size())) == 0;
    known_.emplace(word, known);
    return known;
}

}  // namespace catalog
