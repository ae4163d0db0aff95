// Annotation type names and counting label stamps up.
#include "ui/annot/store/annot_text.h"

#include <gtest/gtest.h>
#include <string>

// Runs tables of inputs through two helpers that write into a caller's buffer of a stated size.
// One turns an annotation's type and two arrow flags into a display name, with an empty string for
// a type it does not know. The other raises the last number in a label in place and returns false,
// with the text unchanged, when there is nothing it can count.
TEST(AnnotText, TypeNames)
{
    struct name_case {
        int type, arrow1, arrow2;
        const char* name;
    } cases[] = {
        {ANNOT_HIGH_RECT, 0, 0, "Rectangle Highlight"}, {ANNOT_CLD_ELL, 0, 0, "Ellipse Cloud"},
        {ANNOT_LINE, 0, 0, "Line"},                     {ANNOT_LINE, 0, 1, "Arrow"},
        {ANNOT_POLYLINE, 1, 1, "Double Arrow"},         {ANNOT_DIM, 1, 1, "Dimension"},
        {ANNOT_ELLIPSE, 0, 0, "Mark Ellipse"},     {ANNOT_SYM, 0, 0, "Symbol Mark"},
        {ANNOT_LABEL, 0, 0, "Label Stamp"},             {ANNOT_TEXTBOX, 0, 0, "Textbox"},
        {ANNOT_LEGEND, 0, 0, "Kendavor Legend"},        {0, 0, 0, ""},
        {19, 0, 0, ""},                                 {-2, 0, 0, ""},
    };
    for (const name_case& c : cases) {
        // The junk start value proves that type 19 writes an empty string and does not just leave
        // the buffer alone.
        char buffer[51] = "junk";
        vector_annot_aux__type_name(c.type, c.arrow1, c.arrow2, buffer, sizeof buffer);
        EXPECT_STREQ(c.name, buffer) << c.type;
    }
    // Six bytes hold five characters and the terminating zero.
    char small[6];
    vector_annot_aux__type_name(ANNOT_TEXTBOX, 0, 0, small, sizeof small);
    EXPECT_STREQ("Textb", small);
}

TEST(AnnotText, LabelsCountTheirLastNumberUp)
{
    // size is the limit handed to the function, not the length of the array below. With 5, A-100
    // keeps four characters and ends as A-10. Leading zeros are not kept, so 07 becomes 8.
    struct label_case {
        const char* before;
        int size;
        bool counted;
        const char* after;
    } cases[] = {
        {"A-9", 26, true, "A-10"},
        {"Room 12b", 26, true, "Room 13b"},
        {"Bay 07", 26, true, "Bay 8"},
        {"Bay", 26, false, "Bay"},
        {"", 26, false, ""},
        {"1", 26, true, "2"},
        {"7 to 99", 26, true, "7 to 100"},
        {"A-9", 1, false, "A-9"},
        {"A-99", 5, true, "A-10"}, // cut to the buffer
        // A run too long for a long is left alone.
        {"L99999999999999999999", 26, false, "L99999999999999999999"},
        {"L9223372036854775807", 26, false, "L9223372036854775807"},
    };
    for (const label_case& c : cases) {
        char text[32] = {};
        // copy() writes no terminating zero; the zeroed array and the byte held back supply it.
        std::string(c.before).copy(text, sizeof text - 1);
        EXPECT_EQ(c.counted, vector_annot_aux__next_label(text, c.size)) << c.before;
        EXPECT_STREQ(c.after, text) << c.before;
    }
}
