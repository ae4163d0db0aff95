// Numbers typed by the user, read and shown in the user's locale (unlike
// the numbers of the program's files, which core/util_number.h handles
// locale-free).
#include "core/util_text_convert.h"

#include <wx/crt.h>
#include <wx/string.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Reads typed numbers in the locale, shows numbers without trailing zeros, and uses both to tell
// whether a field still shows its stored value.
int util_wx_parse_double(const char* text, double* value)
{
    if (!text || !value)
        return 0;
    while (isspace((unsigned char)*text))
        text++;
    wxString number = wxString::FromUTF8(text);
    if (number.empty())
        return 0;
    const wchar_t* start = number.wc_str();
    wchar_t* end = nullptr;
    // A successful conversion leaves errno alone, so an old ERANGE would otherwise reject a good
    // number.
    errno = 0;
    double read = wxStrtod(start, &end);
    if (end == start || errno == ERANGE)
        return 0;
    *value = read;
    // The number is stored even when characters follow it: "12 km" gives 12 in value but returns
    // 0.
    return *end == 0 ? 1 : 0;
}

char* util_wx_field_number_text(double value, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return nullptr;
    snprintf(buffer, (size_t)size, "%f", value);
    size_t end = strlen(buffer);
    // Zeros are cut only after a decimal sign, so 100 cut short to "100" by a small buffer keeps
    // them; 2.500000 becomes 2.5 and 3.000000 becomes 3.
    if (strchr(buffer, '.') || strchr(buffer, ',')) {
        while (end > 0 && buffer[end - 1] == '0')
            end--;
        if (end > 0 && (buffer[end - 1] == '.' || buffer[end - 1] == ','))
            end--;
    }
    buffer[end] = 0;
    return buffer;
}

double util_wx_field_number_kept(const char* text, double read, double stored)
{
    double number = 0;
    if (!text || util_wx_parse_double(text, &number) != 1)
        return read;
    char read_text[64], stored_text[64];
    util_wx_field_number_text(read, read_text, sizeof read_text);
    util_wx_field_number_text(stored, stored_text, sizeof stored_text);
    // Showing a value rounds it to six decimals: a stored 0.12345678 reads back as 0.123457. Equal
    // texts mean no visible change, so the stored precision is kept.
    return strcmp(read_text, stored_text) == 0 ? stored : read;
}
