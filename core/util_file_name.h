// File names made from free texts, and cutting a document extension.
#pragma once

// Writes into `out` (of `size` bytes, size >= 1) a file name made from
// `text`: "<number>_" first when `number` is not 0, then the text cleaned,
// then `suffix` when given. The text is cut so that prefix, text and suffix
// fit. Simple mode keeps ASCII letters (lower-cased) and digits and turns
// every run of other bytes before a kept character into one "_". Normal mode
// drops control characters, ? " & * < > ` { | } ~ DEL and ":" (except as the
// second character, a drive colon), turns each run of bytes of 0x80 and
// above into one "_" before the next kept character, and keeps the rest
// (separators and blanks included), so it cleans a whole path; use simple
// mode for names taken from outside texts. Returns the length of the result
// when a suffix is given, else the number of text bytes looked at.
int util_make_file_name(char* out, int size, int number, const char* text, const char* suffix,
                        bool simple);

// Cuts the last four characters when the text has at least five and ends in
// .jpg, .kdi, .tif, .pdf or .png, all lower or all upper case. Nothing for
// a null text.
void util_cut_doc_extension(char* text);
