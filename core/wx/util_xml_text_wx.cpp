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

// Runs `convert` over the UTF-8 text of `buffer` and copies the result back,
// cut to the buffer's size. Returns the buffer.
static char* convert_buffer(char* buffer, int size, wxString (*convert)(const wxString&))
{
    if (!buffer || size <= 0)
        return buffer;
    util_strncpy(buffer, convert(wxString::FromUTF8(buffer)).utf8_str(), size);
    return buffer;
}

char* util_wx_xml_escape_c(char* buffer, int size)
{
    return convert_buffer(buffer, size, util_wx_xml_escape);
}

char* util_wx_xml_unescape_c(char* buffer, int size)
{
    return convert_buffer(buffer, size, util_wx_xml_unescape);
}
