// The tool names: file words, display and short names, and the C buffer
// form cut at a character boundary.
#include "measure/engine/bridge_canvas.h"
#include "ui/measure/measure_type_names.h"

#include <gtest/gtest.h>

// Three name forms are checked for each code. The symbol flag changes the result only for code 6;
// Polygon keeps its name with the flag set, and codes outside 1 to 6 give empty names.
TEST(MeasureTypeNames, EveryCodeAndFlag)
{
    struct row {
        int code;
        bool symbol;
        const char* file_word;
        const char* name;
        const char* short_name;
    };
    const row rows[] = {
        {1, false, "Rectangle", "Rectangle Area", "Area"},
        {2, true, "Polygon", "Polygon Area", "Area"},
        {3, false, "RectangleLine", "Rectangle Line", "Line"},
        {4, false, "PolygonLine", "Polygon Line", "Line"},
        {5, false, "Line", "Line", "Line"},
        {6, false, "Count", "Count", "Count"},
        {6, true, "Count", "Count Symbol", "Count Symbol"},
        {0, false, "", "", ""},
        {7, true, "", "", ""},
        {-1, false, "", "", ""},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.code);
        // The display names start as "x", so an unknown code passes only if the function clears
        // them.
        wxString word, name = "x", short_name = "x";
        measure_type_name_legacy(c.code, &word);
        measure_type_display_name(c.code, c.symbol, &name, &short_name);
        EXPECT_EQ(wxString(c.file_word), word);
        EXPECT_EQ(wxString(c.name), name);
        EXPECT_EQ(wxString(c.short_name), short_name);
        char buffer[100];
        // The buffer form must give the same text as the long display name.
        measure_type_name(c.code, c.symbol, buffer, sizeof buffer);
        EXPECT_STREQ(c.name, buffer);
    }
    // Room for four characters and the terminator: "Rectangle Area" is cut to "Rect" and still
    // ends properly.
    char small[5];
    measure_type_name(1, false, small, sizeof small);
    EXPECT_STREQ("Rect", small);
}
