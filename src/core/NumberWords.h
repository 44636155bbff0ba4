#pragma once
// Numbers in words, as the grown-ups' gate writes them: "four hundred and sixty-two".
// The words and the order they go in come from the word table (text/<language>.json,
// "screen"): "number.1" to "number.19", the tens "number.20" to "number.90", any
// other number below a hundred a language names on its own ("number.71"), the words
// "number.hundred" and "number.and", and how they join: "number.tens_units"
// ({tens}, {units}), "number.hundreds" ({units}, {hundred}) and "number.hundreds_rest"
// ({hundreds}, {and}, {rest}). Another language is another table, not new code.
#include <string>

namespace tt {

// 1 to 999 in words; any other number in digits.
std::string NumberInWords(int n);
// The number 1 to 999 these words name, or 0: how a reader of the language (the
// robots, the gallery) reads the gate.
int NumberFromWords(const std::string& words);

}  // namespace tt
