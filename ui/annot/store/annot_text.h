// Annotation texts that need no canvas: the display names of the
// annotation types and counting a label stamp's number up.
#pragma once

#include "core/records/vector_saved.h"

// The sheet legend's code where a type code is expected.
enum { ANNOT_LEGEND = -1 };

// The display name of type code `type` into `buffer` of `size` bytes
// (cut, always terminated; empty for an unknown code). Lines (9, 10) are
// "Double Arrow" with `arrow1` (heads at both ends), else "Arrow" with
// `arrow2`, else "Line".
void vector_annot_aux__type_name(int type, int arrow1, int arrow2, char* buffer, int size);

// Counts the last run of digits in `text` (a buffer of `size` bytes) up by
// one: "A-9" -> "A-10", "Room 12b" -> "Room 13b", "Bay 07" -> "Bay 8";
// the result is cut to the buffer. False, with the text unchanged, for a
// size of 1 or less, an empty text, a text without a digit, or a run too
// long to count.
bool vector_annot_aux__next_label(char* text, int size);
