#include "core/bridge_translate.h"

#include <string>

#include <wx/intl.h>
#include <wx/string.h>

const char* bridge_translate(const char* english)
{
    if (!english)
        return "";
    thread_local std::string translated;
    translated = wxGetTranslation(wxString::FromUTF8(english)).utf8_string();
    return translated.c_str();
}
