// Numbers typed into the measuring dialogs' fields.
#include "ui/measure/number_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

bool number_text__read_whole(const char* text, double* value)
{
    if (value) *value = 0;
    if (!text) return false;
    const char* begin = text;
    const char* end = text + strlen(text);
    while (begin < end && (*begin == ' ' || *begin == '\t')) begin++;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) end--;
    if (begin == end) return false;
    // Only the characters of a plain decimal: from_chars alone would also
    // take "inf", "nan" and hexadecimal forms.
    std::string number(begin, end);
    const lconv* conventions = localeconv();
    const bool comma_locale = conventions && conventions->decimal_point &&
                              strcmp(conventions->decimal_point, ",") == 0;
    const size_t comma = number.find(',');
    if (comma != std::string::npos) {
        // The locale's own decimal comma, as the dialogs show numbers there.
        if (!comma_locale || number.find('.') != std::string::npos ||
            number.find(',', comma + 1) != std::string::npos)
            return false;
        number[comma] = '.';
    }
    if (number.find_first_not_of("0123456789.-+eE") != std::string::npos) return false;
    double parsed = 0;
    const char* first = number.c_str();
    const char* last = first + number.size();
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    if (value) *value = parsed;
    return true;
}
