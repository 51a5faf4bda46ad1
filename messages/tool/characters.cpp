/*
 * Answers questions about one code point from ICU's Unicode data: whether a text may hold it,
 * whether it can be part of a word, and which script it is a letter of. The functions keep no
 * state. Callers pass a whole code point, since half of a surrogate pair has neither letter nor
 * script properties.
 */
#include "characters.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstdio>

namespace catalog {

namespace {

UChar32 icu(char32_t c) { return static_cast<UChar32>(c); }

}  // namespace

std::string codePointName(char32_t c) {
    char buffer[16];
    // At most "U+", eight hex digits and the terminator, 11 bytes, so the buffer cannot cut a name
    // short. Four digits are the minimum: 0x41 gives U+0041, 0x1F600 gives U+1F600.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

std::string refusedCharacter(char32_t c, bool translation) {
    // Must come first: U+0020 is itself a space separator and would be refused by the switch
    // below.
    if (c == U' ') return {};
    if (translation && (c == U'\u00A0' || c == U'\u202F')) return {};
    // Noncharacters have the general category "unassigned", which the switch lets through, so they
    // need this test of their own.
    if (u_hasBinaryProperty(icu(c), UCHAR_NONCHARACTER_CODE_POINT)) return "noncharacter " + codePointName(c);
    switch (u_charType(icu(c))) {
    case U_FORMAT_CHAR:
        return "invisible format character " + codePointName(c);
    case U_PRIVATE_USE_CHAR:
        return "private-use character " + codePointName(c);
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return "separator " + codePointName(c) + " (a text is one line)";
    case U_SPACE_SEPARATOR:
        return "space " + codePointName(c) + (translation ? " (spaces are U+0020, and U+00A0 or U+202F where they must not break)"
                                                      : " (spaces are U+0020)");
    default:
        return {};
    }
}

bool isLetter(char32_t c) { return u_isalpha(icu(c)) != 0; }

bool isMark(char32_t c) { return (U_GET_GC_MASK(icu(c)) & U_GC_M_MASK) != 0; }

bool isDigit(char32_t c) { return u_isdigit(icu(c)) != 0; }

bool isUpper(char32_t c) { return u_isupper(icu(c)) != 0; }

char32_t toLower(char32_t c) { return static_cast<char32_t>(u_tolower(icu(c))); }

bool isWordCharacter(char32_t c) { return c == U'_' || isLetter(c) || isMark(c) || isDigit(c); }

const char* scriptName(Script script) {
    switch (script) {
    case Script::latin: return "Latin";
    case Script::cyrillic: return "Cyrillic";
    case Script::japanese: return "kana or kanji";
    case Script::hangul: return "Hangul";
    case Script::han: return "Han";
    case Script::thai: return "Thai";
    }
    return "?";
}

bool isLetterOf(char32_t c, Script script) {
    // Script alone is not enough: a Thai digit belongs to the Thai script but is no letter.
    if (!isLetter(c)) return false;
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode code = uscript_getScript(icu(c), &error);
    if (U_FAILURE(error)) return false;
    switch (script) {
    case Script::latin: return code == USCRIPT_LATIN;
    case Script::cyrillic: return code == USCRIPT_CYRILLIC;
    case Script::japanese: return code == USCRIPT_HIRAGANA || code == USCRIPT_KATAKANA || code == USCRIPT_HAN;
    case Script::hangul: return code == USCRIPT_HANGUL;
    case Script::han: return code == USCRIPT_HAN;
    case Script::thai: return code == USCRIPT_THAI;
    }
    return false;
}

}  // namespace catalog
