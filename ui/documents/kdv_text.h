// Text helpers shared by the project-XML reader and its document walk.
#pragma once

#include <string>

// `text` without leading and trailing blanks, tabs and line ends.
std::string kdv_trim(const std::string& text);
// Every "%27" as "'" and every "%23" as "#".
std::string kdv_decode_marks(std::string text);
// Copies at most `max_bytes` bytes of `text` into `field` (of `size`
// bytes, always terminated), cut at a UTF-8 character boundary.
void kdv_copy_field(char* field, int size, const std::string& text, int max_bytes = 1 << 30);
