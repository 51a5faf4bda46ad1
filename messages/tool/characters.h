// What the characters of a text are, by the Unicode Character Database (through ICU): which
// characters no text may hold, which are letters, and the script a letter belongs to.
#pragma once

#include <cstdint>
#include <string>

namespace catalog {

// Why a character may not stand in a text, or an empty string when it may. Refused everywhere:
// format characters (Cf: U+200B, U+FEFF, U+00AD, bidirectional controls, ...), private-use
// characters, noncharacters (U+FFFE, U+FFFF, U+FDD0 to U+FDEF), the line and paragraph
// separators U+2028 and U+2029, and every space but U+0020. A translation may also hold the two
// no-break spaces that typography puts between a number and its unit or before a colon or a
// percent sign: U+00A0 and U+202F. (English is printable ASCII, a rule of its own.)
std::string refusedCharacter(char32_t c, bool translation);

// "U+0041": how diagnostics name a character.
std::string codePointName(char32_t c);

// Letters (L*) and the marks that combine with them (M*), the characters that make up words.
bool isLetter(char32_t c);
bool isMark(char32_t c);
bool isDigit(char32_t c);
bool isUpper(char32_t c);
char32_t toLower(char32_t c);
// Letters, marks, digits and '_': what a term kept in English must not touch on either side.
bool isWordCharacter(char32_t c);

// The scripts a translation is written in.
enum class Script { latin, cyrillic, japanese /* kana or Han */, hangul, han, thai };
const char* scriptName(Script script);
// True when `c` is a letter of `script`.
bool isLetterOf(char32_t c, Script script);

}  // namespace catalog
