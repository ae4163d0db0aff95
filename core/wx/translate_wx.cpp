#include "core/bridge_translate.h"

#include <string>

#include <wx/intl.h>
#include <wx/string.h>

const char* bridge_translate(const char* english)
{
    if (!english)
        return "";
    // A ring of texts rather than one: callers put several look-ups into
    // one expression (a message and its caption, the two halves of a
    // sentence), whose order of evaluation C++ leaves open, so a single
    // buffer let a later look-up overwrite a text still to be copied.
    enum { KEPT = 16 };
    thread_local std::string translated[KEPT];
    thread_local unsigned next = 0;
    std::string& slot = translated[next++ % KEPT];
    slot = wxGetTranslation(wxString::FromUTF8(english)).utf8_string();
    return slot.c_str();
}
