// The names of the measurement tools.
#include "ui/measure/measure_type_names.h"

#include "core/util_string.h"
#include "measure/engine/bridge_canvas.h"

#include <wx/intl.h>

namespace {

// Turns a tool code into words through one table that holds the file word beside the GUI words.
// The public functions reach the table through words_of, whose null answer leaves their text
// empty. measure_type_name wraps the display name for callers that hold a plain char buffer.
struct tool_words {
    const char* file_word;
    const char* display;
    const char* short_name;
};

// The row is the tool code less one, so moving or inserting a row renames other codes.
const tool_words k_words[] = {
    {"Rectangle", "Rectangle Area", "Area"},   {"Polygon", "Polygon Area", "Area"},
    {"RectangleLine", "Rectangle Line", "Line"}, {"PolygonLine", "Polygon Line", "Line"},
    {"Line", "Line", "Line"},                  {"Count", "Count", nullptr},
};

const tool_words* words_of(int code)
{
    if (code < 1 || code > 6)
        return nullptr;
    return &k_words[code - 1];
}

} // namespace

void measure_type_name_legacy(int code, wxString* out)
{
    out->clear();
    if (const tool_words* w = words_of(code))
        *out = wxString::FromUTF8(w->file_word);
}

void measure_type_display_name(int code, bool symbol, wxString* name, wxString* short_name)
{
    name->clear();
    if (short_name)
        short_name->clear();
    const tool_words* w = words_of(code);
    if (!w)
        return;
    *name = wxGetTranslation(w->display);
    if (code == 6 && symbol)
        *name += wxGetTranslation(" Symbol");
    // Count has no short word and takes the finished name, so this must follow the adding of "
    // Symbol".
    if (short_name)
        *short_name = w->short_name ? wxGetTranslation(w->short_name) : *name;
}

void measure_type_name(int tool, int flag, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    wxString name;
    measure_type_display_name(tool, flag != 0, &name, nullptr);
    const wxScopedCharBuffer utf8 = name.utf8_str();
    const char* text = utf8.data() ? utf8.data() : "";
    // One byte is kept for the terminator: size 4 leaves 3 bytes of text.
    const int keep = util_utf8_prefix_length(text, size - 1);
    util_strncpy(buffer, text, keep + 1);
}
