// The glossary of the product's recurring terms, glossary/terms.txt: one line per term,
//   <term><TAB><keep|translate><TAB><meaning>
// UTF-8, LF line ends; a line that begins with '#' is a comment, an empty line is allowed.
// "keep" means the term stays in English in every language.
#pragma once

#include "textfile.h"

#include <string>
#include <vector>

namespace catalog {

struct Glossary {
    std::vector<std::u16string> kept;   // the terms decided "keep", longest first
};

// Reads the glossary at `path`. A missing file is an empty glossary. Faults of its lines go to
// `out`; the lines that are right still count.
Glossary readGlossary(const std::string& path, std::vector<Diagnostic>& out);

// `text` with every kept term blanked out where it stands as a whole word: the characters just
// before and after it are no word characters (letters, marks, digits, '_'). Case-sensitive.
std::u16string blankKeptTerms(const std::u16string& text, const Glossary& glossary);

}  // namespace catalog
