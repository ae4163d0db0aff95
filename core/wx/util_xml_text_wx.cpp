// Escaping of the three XML special characters in texts that go into or
// come out of the project XML. The ampersand is escaped first and
// unescaped last, so unescaping an escaped text gives it back.
#include "core/wx/util_text_wx.h"

#include "core/util_string.h"
#include "core/util_text_convert.h"

wxString util_wx_xml_escape(const wxString& text)
{
    wxString result = text;
    result.Replace("&", "&amp;");
    result.Replace("<", "&lt;");
    result.Replace(">", "&gt;");
    return result;
}

wxString util_wx_xml_unescape(const wxString& text)
{
    wxString result = text;
    result.Replace("&gt;", ">");
    result.Replace("&lt;", "<");
    result.Replace("&amp;", "&");
    return result;
}

char* util_wx_xml_escape_c(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    util_strncpy(buffer, util_wx_xml_escape(wxString::FromUTF8(buffer)).utf8_str(), size);
    return buffer;
}

char* util_wx_xml_unescape_c(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    util_strncpy(buffer, util_wx_xml_unescape(wxString::FromUTF8(buffer)).utf8_str(), size);
    return buffer;
}
