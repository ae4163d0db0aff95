// Turning OCR readings into sheet names: the fixed repairs of the number
// and the description, the optional title case, and the same case rules
// for names that already exist. Texts are UTF-8.
#pragma once

#include <string>

// The proposed name from the raw number and description readings (not
// changed): each cut to 300 characters and repaired, the description put
// in title case with `fix_case` (and the number in capitals), joined by
// " - " with `insert_dash`, else by a blank.
std::string autotype_correct_text(bool insert_dash, const char* number, const char* description,
                                  bool fix_case);

// Fixes the case of an existing sheet name in place: its first word in
// capitals (unless it is "Page"), the rest (at most 200 bytes, cut at a
// character boundary) in title case.
void sheet_name_fix_case(std::string& name);

// Replaces every `find` by `replacement`, scanning from the left and going
// on after each inserted text (which is not searched again).
void autotype_replace_all(std::string& text, const char* find, const char* replacement);

// The title-case pass: words (between blanks, "(", ")", "-" and "/")
// start with a capital and go on in lower case, then pass through
// volume_auto__fix_word_case; the first word of the text counts as first.
void autotype_title_case(std::string& text);
