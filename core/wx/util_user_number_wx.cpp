// Numbers typed by the user, read in the user's locale (unlike the numbers
// of the program's files, which core/util_number.h reads locale-free).
#include "core/util_text_convert.h"

#include <wx/crt.h>
#include <wx/string.h>

#include <cctype>
#include <cerrno>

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
    errno = 0;
    double read = wxStrtod(start, &end);
    if (end == start || errno == ERANGE)
        return 0;
    *value = read;
    return *end == 0 ? 1 : 0;
}
