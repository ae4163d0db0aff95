// The plain-text normaliser: typographic punctuation, fraction glyphs,
// ligatures, tabs and line breaks become plain characters before a name or
// description is stored. Also the removal of a name's order prefix.
#include "core/wx/util_text_wx.h"

#include "core/util_number.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"

// One replacement: every `from` becomes `to`.
struct plain_replacement {
    const wchar_t* from;
    const char* to;
};

// Dashes and right quotation marks, in this order.
static const plain_replacement punctuation_table[] = {
    {L"\u2010", "-"},  {L"\u2011", "-"},  {L"\u2012", "-"}, {L"\u2013", "-"},
    {L"\u2014", "-"},  {L"\u2015", "-"},  {L"\u201D", "\""}, {L"\u2019", "'"},
};

// Applied after the punctuation, in this order.
static const plain_replacement glyph_table[] = {
    {L"\u215B", "1/8"}, {L"\u00BC", "1/4"}, {L"\u215C", "3/8"}, {L"\u00BD", "1/2"},
    {L"\u215D", "5/8"}, {L"\u00BE", "3/4"}, {L"\u215E", "7/8"}, {L"\u2153", "1/3"},
    {L"\u2154", "2/3"}, {L"\uFB01", "fi"},  {L"\u2018", "'"},   {L"`", "'"},
    {L"\r", ""},        {L"\t", " "},
};

template <size_t N> static void apply_table(wxString& text, const plain_replacement (&table)[N])
{
    for (const plain_replacement& r : table)
        text.Replace(wxString(r.from), wxString(r.to));
}

void util_wx_plain_punctuation(wxString& text)
{
    apply_table(text, punctuation_table);
}

int util_wx_plain_text(wxString& text)
{
    if (text.empty())
        return 0;
    wxString before = text;
    apply_table(text, punctuation_table);
    apply_table(text, glyph_table);
    return text != before ? 1 : 0;
}

static bool is_trimmed_space(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// True when the normaliser would leave `text` as it is without looking at
// it through the toolkit: plain ASCII with no backquote, tab or line end,
// and no white space at either end. Most names are such.
static bool plain_already(const char* text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    if (*s == ' ' || *s == '\f' || *s == '\v')
        return false;
    const unsigned char* last = s;
    for (; *s; s++) {
        if (*s >= 0x80 || *s == '`' || *s == '\t' || *s == '\n' || *s == '\r')
            return false;
        last = s;
    }
    return *last != ' ' && *last != '\f' && *last != '\v';
}

int util_wx_plain_text_c(char* buffer, int size, int line_breaks_to_blanks)
{
    if (!buffer || size <= 0 || !buffer[0] || plain_already(buffer))
        return 0;
    wxString text = wxString::FromUTF8(buffer);
    wxString before = text;
    util_wx_plain_text(text);
    text.Replace("\n", line_breaks_to_blanks ? " " : "");
    size_t start = 0;
    while (start < text.length() && is_trimmed_space(text[start]))
        start++;
    size_t end = text.length();
    while (end > start && is_trimmed_space(text[end - 1]))
        end--;
    text = text.Mid(start, end - start);
    if (text == before)
        return 0;
    util_strncpy(buffer, text.utf8_str(), size);
    return 1;
}

void util_wx_strip_order_prefix(wxString& text)
{
    if (util_order_prefix(text.utf8_str()) >= 0)
        text.Remove(0, 5);
}
