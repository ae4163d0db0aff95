// Text conversions on C buffers that the toolkit carries out: the
// plain-text normaliser applied before names and descriptions are stored,
// escaping of the three XML special characters for the project XML, and
// the reader and writer of numbers in the user's fields. Buffers are UTF-8 with their
// size in bytes; a buffer that is not valid UTF-8 counts as an empty text.
// Results are cut to size - 1 bytes at a character boundary and always
// terminated. Implemented on the toolkit side (core/wx); call them on the
// GUI thread.
#pragma once

// Normalises `buffer` in place: typographic dashes and quotation marks,
// fraction glyphs and the fi ligature become plain characters, carriage
// returns go, tabs become blanks; line feeds become blanks with
// `line_breaks_to_blanks` set and go without; white space is trimmed from
// both ends. 1 when the text changed (the buffer then holds the new text),
// else 0 (an empty buffer is left alone).
int util_wx_plain_text_c(char* buffer, int size, int line_breaks_to_blanks);

// Replaces "&", "<" and ">" by "&amp;", "&lt;" and "&gt;" in place. A text
// that no longer fits is cut (which can split an entity). Returns the
// buffer.
char* util_wx_xml_escape_c(char* buffer, int size);

// Replaces "&gt;", "&lt;" and then "&amp;" by ">", "<" and "&" in place
// (one level only: "&amp;lt;" gives "&lt;"). Returns the buffer.
char* util_wx_xml_unescape_c(char* buffer, int size);

// Reads a number typed by the user, in the user's locale (a decimal comma
// where the locale has one), after leading white space. When a number in
// range can be read at the start, *value receives it; otherwise *value is
// left unchanged. 1 only when nothing follows the number, else 0.
int util_wx_parse_double(const char* text, double* value);

// Writes `value` as a field the user edits shows it: "%f" in the user's
// locale without the zeros that end its fraction and without a decimal
// mark ("." or the locale's ",") left last: 12 -> "12", 0 -> "0", 0.25 ->
// "0.25" ("0,25" under a decimal comma), 1/12 -> "0.083333". Returns the
// buffer, or null for a null buffer or a size <= 0.
char* util_wx_field_number_text(double value, char* buffer, int size);

// The number a field filled with `stored` holds once the user is done:
// `read`, the value its text `text` reads as, unless `text` is one number
// that shows just as `stored` shows (util_wx_field_number_text). The field
// shows six decimals, so an untouched 1/12 reads back as 0.083333: a field
// left as it was shown must keep the stored value.
double util_wx_field_number_kept(const char* text, double read, double stored);
