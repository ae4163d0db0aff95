// Wording helpers of the printing texts: translated format patterns that
// are safe to fill, and settings texts turned into UTF-8.
#pragma once

// The translation of the printf pattern `pattern` when its conversions
// (each "%..." up to its conversion letter, "%%" included) are the same,
// in the same order, as the original's; otherwise `pattern` itself, so that
// a faulty catalogue can never make a fill read the wrong arguments.
// The result stays valid until the next translation on this thread.
const char* print_translate_pattern(const char* pattern);

// Writes the form name `name` (at most `count` characters, ending at the
// first zero character when shorter) as UTF-8 into `out` of `out_size`
// bytes, cut on a character boundary. Characters that are no Unicode scalar
// value become U+FFFD. Returns the length written.
int print_utf32_to_utf8(const char32_t* name, int count, char* out, int out_size);

// Fills `name` (`count` characters) from the UTF-8 text `text`: at most
// `count` whole characters, the rest zero (no terminator when the text has
// `count` characters or more). Bytes that are no UTF-8 become U+FFFD.
void print_utf8_to_utf32(const char* text, char32_t* name, int count);
