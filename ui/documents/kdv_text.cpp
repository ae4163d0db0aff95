// Text helpers of the project XML.
#include "ui/documents/kdv_text.h"

#include "core/util_string.h"

#include <cstring>

// Cleans up text taken from the project XML and copies it into fixed-size fields.
std::string kdv_trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string kdv_decode_marks(std::string text)
{
    // Each search resumes after the character just decoded; other escapes stay, so "%2527" is
    // unchanged.
    for (size_t at = 0; (at = text.find('%', at)) != std::string::npos; at++) {
        if (text.compare(at, 3, "%27") == 0)
            text.replace(at, 3, "'");
        else if (text.compare(at, 3, "%23") == 0)
            text.replace(at, 3, "#");
    }
    return text;
}

void kdv_copy_field(char* field, int size, const std::string& text, int max_bytes)
{
    // One byte stays free for the terminator: with size 100 and max_bytes 120, the limit is 99.
    int limit = max_bytes < size - 1 ? max_bytes : size - 1;
    int keep = util_utf8_prefix_length(text.c_str(), limit);
    memcpy(field, text.data(), (size_t)keep);
    field[keep] = 0;
}
