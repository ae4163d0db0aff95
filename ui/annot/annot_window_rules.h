// The annotation window's rules that need no window: which radio shows a
// type, the type a remembered value stands for, the sizes Go gives a new
// annotation, the greyed pictures of a disabled choice and where the window
// opens. The window's handlers read their controls and call these.
#pragma once

#include <string>

#include "core/records/geom_types.h"

// The tool radios in the window's order.
enum annot_tool {
    ANNOT_TOOL_NONE = -1,
    ANNOT_TOOL_HIGHLIGHT,
    ANNOT_TOOL_CLOUD,
    ANNOT_TOOL_LINE,
    ANNOT_TOOL_SHAPES,
    ANNOT_TOOL_STAMP,
    ANNOT_TOOL_TEXTBOX,
    ANNOT_TOOL_LEGEND,
    ANNOT_TOOL_COUNT
};

// The line styles in the window's order (the shape radios are addressed by
// position 0..3 the same way).
enum annot_style { ANNOT_STYLE_ARROW, ANNOT_STYLE_PLAIN, ANNOT_STYLE_DOUBLE, ANNOT_STYLE_DIM };

// The remembered type: 1..18 and -1 stand, anything else opens a
// rectangle highlight (1).
int annot_rule_last_type(int stored);

// The tool radio of type code `type`, ANNOT_TOOL_NONE for any other code.
int annot_rule_tool_of_type(int type);

// The shape position (0..3) selected for `type`; `preset` is the symbol
// stamp's built-in kind (1 Check, 2 X, else a plain symbol).
int annot_rule_shape_of_type(int type, int preset);

// The style radio of a line: Dimension for 11, Double Arrow with arrow1,
// Arrow with arrow2, else Plain.
int annot_rule_style_of_line(int type, int arrow1, int arrow2);

// A family's remembered type when it belongs to the family, else the
// family's first: highlight 1..4, cloud 5..8, shapes 12..15, stamp 16/17,
// line 9/10; text box 18, legend -1.
int annot_rule_family_type(int tool, int stored);

// The arrow heads of a line style number as stored (1 Arrow, 2 Plain,
// 3 Double Arrow; anything else Arrow).
void annot_rule_line_arrows(int stored_style, unsigned char* arrow1, unsigned char* arrow2);

// The stored number of a style radio (1..3), 0 for Dimension.
int annot_rule_style_number(int style);

// The type a shape position gives inside the family of `type` (lines:
// `dim` when Dimension is ticked); `type` unchanged where the position
// means nothing for the family.
int annot_rule_type_for_shape(int type, int position, bool dim);

// Arrow heads and label texts of remembered size outside 3.6..72 points
// take their defaults (14 and 16).
double annot_rule_arrow_size(double stored);
double annot_rule_label_size(double stored);

// A symbol stamp's side in sheet pixels: the sheet's DPI (150 below 2)
// times the stored size in thousandths of an inch (640 outside 25..4000).
int annot_rule_symbol_pixels(int dpi, int stored_size);

// A symbol stamp's turn for a sheet stored `quarter_turns` turned: 270,
// 180 or 90 for 1, 2, 3, else 0.
int annot_rule_stamp_rotation(int quarter_turns);

// The grey level of a disabled picture's pixel: (r+g+b)/3 + 70 below a sum
// of 555, else 255.
unsigned char annot_rule_grey(unsigned char r, unsigned char g, unsigned char b);

// Whether a text box's text holds nothing but blanks, tabs, CR and LF.
bool annot_rule_text_blank(const char* text);

// The label stamp's text cut to 12 characters (UTF-8 aware, in place);
// true when it was cut.
bool annot_rule_cut_label(char* text);

// Whether a label holds a digit, so that it can count up.
bool annot_rule_label_counts(const char* text);

// The window's default place on the display whose client area starts at
// `area_left` and is `area_height` high, below a main window whose top is
// `frame_top`: left edge + 2, frame top + 90, or area height - 211 when
// frame top + 300 reaches the area's height.
geom_point annot_rule_default_position(int area_left, int area_height, int frame_top);

// Whether a link's addresses open at once, without a menu: one address,
// no list title and no description to show.
bool annot_rule_web_opens_at_once(int count, const char* title, const char* first_desc);

// The heading of a link's address menu: the list title between "  * " and
// " *  ", or "  * Web URL: *  " for at most one address, else
// "  * Multiple URLs: *  ".
std::string annot_rule_web_heading(const char* title, int count);
