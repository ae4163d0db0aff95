// The annotation window's rules without a window (see the header).
#include "ui/annot/annot_window_rules.h"

#include "core/records/vector_saved.h"

#include <cstring>

int annot_rule_last_type(int stored)
{
    return (stored >= 1 && stored <= 18) || stored == -1 ? stored : 1;
}

int annot_rule_tool_of_type(int type)
{
    if (type >= 1 && type <= 4) return ANNOT_TOOL_HIGHLIGHT;
    if (type >= 5 && type <= 8) return ANNOT_TOOL_CLOUD;
    if (type >= 9 && type <= 11) return ANNOT_TOOL_LINE;
    if (type >= 12 && type <= 15) return ANNOT_TOOL_SHAPES;
    if (type == 16 || type == 17) return ANNOT_TOOL_STAMP;
    if (type == 18) return ANNOT_TOOL_TEXTBOX;
    if (type == -1) return ANNOT_TOOL_LEGEND;
    return ANNOT_TOOL_NONE;
}

// In the families of four the position is the type less the family's first, so 7 in 5..8 gives 2.
// Types 1, 5, 9, 11, 12 and 18 fall to the default, position 0.
int annot_rule_shape_of_type(int type, int preset)
{
    switch (type) {
    case 2: case 6: case 10: case 13:
        return 1;
    case 3: case 7: case 14:
        return 2;
    case 4: case 8: case 15: case 17:
        return 3;
    case 16:
        return preset == 1 ? 1 : preset == 2 ? 2 : 0;
    default:
        return 0;
    }
}

// arrow1 is tested before arrow2 because a double arrow has both set and would otherwise be taken
// for a single one.
int annot_rule_style_of_line(int type, int arrow1, int arrow2)
{
    if (type == ANNOT_DIM) return ANNOT_STYLE_DIM;
    if (arrow1) return ANNOT_STYLE_DOUBLE;
    if (arrow2) return ANNOT_STYLE_ARROW;
    return ANNOT_STYLE_PLAIN;
}

// The line family never gives back 11: a remembered dimension line returns as 9. An unknown tool
// leaves the stored type as it is.
int annot_rule_family_type(int tool, int stored)
{
    switch (tool) {
    case ANNOT_TOOL_HIGHLIGHT:
        return stored >= 2 && stored <= 4 ? stored : 1;
    case ANNOT_TOOL_CLOUD:
        return stored >= 6 && stored <= 8 ? stored : 5;
    case ANNOT_TOOL_LINE:
        return stored == 10 ? 10 : 9;
    case ANNOT_TOOL_SHAPES:
        return stored >= 13 && stored <= 15 ? stored : 12;
    case ANNOT_TOOL_STAMP:
        return stored == 17 ? 17 : 16;
    case ANNOT_TOOL_TEXTBOX:
        return 18;
    case ANNOT_TOOL_LEGEND:
        return -1;
    default:
        return stored;
    }
}

// Style 1 gives 0 and 1, style 2 gives 0 and 0, style 3 gives 1 and 1. An unknown 7 behaves like
// 1. Both pointers must be valid.
void annot_rule_line_arrows(int stored_style, unsigned char* arrow1, unsigned char* arrow2)
{
    *arrow1 = stored_style == 3;
    *arrow2 = stored_style != 2;
}

// The 0 for Dimension is no style of its own: annot_rule_line_arrows would read it as Arrow.
int annot_rule_style_number(int style)
{
    switch (style) {
    case ANNOT_STYLE_ARROW: return 1;
    case ANNOT_STYLE_PLAIN: return 2;
    case ANNOT_STYLE_DOUBLE: return 3;
    default: return 0;
    }
}

int annot_rule_type_for_shape(int type, int position, bool dim)
{
    // Refusing other positions first keeps the sums below inside their family; cloud at position 3
    // gives 5 + 3 = 8, its last type.
    if (position < 0 || position > 3) return type;
    if (type >= 1 && type <= 4) return 1 + position;
    if (type >= 5 && type <= 8) return 5 + position;
    if (type >= 12 && type <= 15) return 12 + position;
    // Lines use two positions only, so 2 and 3 keep the type. Position 0 without `dim` turns an 11
    // back into 9.
    if (type >= 9 && type <= 11) {
        if (position == 0) return dim ? 11 : 9;
        if (position == 1) return 10;
        return type;
    }
    if (type == 16 || type == 17) return position == 3 ? 17 : 16;
    return type;
}

double annot_rule_arrow_size(double stored)
{
    // The last comparison catches NaN, which is unequal to itself and passes both range tests.
    return stored < 3.6 || stored > 72 || stored != stored ? 14 : stored;
}

double annot_rule_label_size(double stored)
{
    return stored < 3.6 || stored > 72 || stored != stored ? 16 : stored;
}

int annot_rule_symbol_pixels(int dpi, int stored_size)
{
    if (dpi < 2) dpi = 150;
    if (stored_size < 25 || stored_size > 4000) stored_size = 640;
    // Truncated as the stamp is drawn; a damaged DPI cannot overflow.
    const double side = (double)dpi * stored_size / 1000.0;
    // A DPI of 300 with size 640 gives 192. The cap comes before the cast because converting a
    // double too large for int is undefined.
    return side > 1e6 ? 1000000 : (int)side;
}

int annot_rule_stamp_rotation(int quarter_turns)
{
    switch (quarter_turns) {
    case 1: return 270;
    case 2: return 180;
    case 3: return 90;
    default: return 0;
    }
}

// The largest sum below the limit, 554, gives 184 + 70 = 254, so the cast cannot wrap; black
// becomes 70.
unsigned char annot_rule_grey(unsigned char r, unsigned char g, unsigned char b)
{
    const int s = r + g + b;
    return s < 555 ? (unsigned char)(s / 3 + 70) : 255;
}

// Null and empty text count as blank.
bool annot_rule_text_blank(const char* text)
{
    if (!text) return true;
    for (; *text; ++text)
        if (!strchr(" \t\r\n", *text)) return false;
    return true;
}

bool annot_rule_cut_label(char* text)
{
    int characters = 0;
    for (char* p = text; *p; ++p) {
        // Continuation bytes of a UTF-8 character are not counted, so the cut falls on the first
        // byte of the thirteenth character and never splits one. Twelve two-byte letters keep all
        // 24 bytes.
        if (((unsigned char)*p & 0xC0) == 0x80) continue;
        if (++characters > 12) {
            *p = 0;
            return true;
        }
    }
    return false;
}

bool annot_rule_label_counts(const char* text)
{
    return text && strpbrk(text, "0123456789") != nullptr;
}

// With an area 1040 high, a frame top of 100 gives 190; a frame top of 800 reaches 1100 and gives
// 1040 - 211 = 829.
geom_point annot_rule_default_position(int area_left, int area_height, int frame_top)
{
    const int top = frame_top + 300 >= area_height ? area_height - 211 : frame_top + 90;
    return geom_point{area_left + 2, top};
}

bool annot_rule_web_opens_at_once(int count, const char* title, const char* first_desc)
{
    return count == 1 && (!title || !title[0]) && (!first_desc || !first_desc[0]);
}

// A title wins whatever the count; null and empty titles are treated alike.
std::string annot_rule_web_heading(const char* title, int count)
{
    if (title && title[0]) return std::string("  * ") + title + " *  ";
    return count <= 1 ? "  * Web URL: *  " : "  * Multiple URLs: *  ";
}
