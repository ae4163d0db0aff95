// Natural-order comparison of texts: runs of digits compare by their
// numeric value, so "sheet 2" sorts before "sheet 10". Used to sort the
// file names of imported documents.
//
// White space is skipped (runs of different length compare equal), leading
// white space and zeros at the very start of a text are ignored, and a
// digit run that starts with "0" later in the text is compared as a
// fraction, left-aligned ("x1.05" before "x1.5"). Other bytes compare as
// signed bytes, so bytes of 128 and above sort before ASCII.
#pragma once

// -1 when `a` sorts before `b`, 0 when they are equal in this order, +1
// when after; with `fold_case` set, letters compare through toupper. Both
// texts must be non-null.
int strnatcmp0(const char* a, const char* b, int fold_case);

// strnatcmp0 with case, and without (the sort of imported file names).
int strnatcmp(const char* a, const char* b);
int strnatcasecmp(const char* a, const char* b);
