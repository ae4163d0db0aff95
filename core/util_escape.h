// Escapes done in place in a text buffer (or, for XML, appended to a
// string): XML escaping of the five special characters, and line feeds
// written as "\n" so that a text with several lines can be stored on one
// line.
#pragma once

#include <string>

// Replaces "&", the double quote, the apostrophe, "<" and ">" by "&amp;",
// "&quot;", "&apos;", "&lt;" and "&gt;" in `text` (buffer of `size`
// bytes). The escaped text must fit with one byte to spare beyond its
// terminator. 1 on success or when nothing needed escaping; 0 when the text
// (already as long as the size, or once escaped) does not fit or memory ran
// out, and the text is then left as it was.
int util_xml_escape(char* text, int size);

// Appends `text` to `out` with the escapes of util_xml_escape, without a
// buffer of its own or a limit on the length. Null appends nothing.
void util_xml_escape_append(std::string* out, const char* text);

// Writes each line feed as a backslash and "n", in place, under the same
// room rule and results as util_xml_escape.
int util_escape_newlines(char* text, int size);

// Turns each backslash followed by "n" back into a line feed, in place (a
// backslash the user typed before an "n" is turned too). Null is ignored.
void util_unescape_newlines(char* text);
