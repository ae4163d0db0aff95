// Numbers typed into the measuring dialogs' fields. A field counts as a
// number only when its whole text is one. "." is always a decimal mark; in
// a decimal-comma locale (where the dialogs show their numbers with a
// comma) a "," is one too.
#pragma once

// The number of `text`: blanks around it are allowed, nothing else; the
// number is a decimal with an optional "-", digits and one ".", and an
// optional exponent. False (and 0 in *value, when given) for an empty or
// null text, any other character ("1x"; "4,5" outside a decimal-comma
// locale), "." alone, or a value that is not finite ("1e400").
bool number_text__read_whole(const char* text, double* value);
