// The measurement store of one volume and one project phase: the records it
// holds (scales, legends, symbols, generic descriptions, groups,
// measurements with their deductions and item shares, items, annotations)
// and the working copies it hands out (`measure`, `annot`).
//
// The store owns every array below and every heap text and array inside
// its records; the copies it hands out own their own duplicates. Every
// array is a growable array of core/util_array.h: a pointer, the count of
// elements in use and the capacity that only util_array_reserve changes.
// Text fields are fixed buffers of the size given, always terminated.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"

// The drawing tool of a measurement.
enum measure_tool {
    MEASURE_TOOL_NONE = 0,
    MEASURE_TOOL_RECTANGLE = 1,      // area; points are corner pairs
    MEASURE_TOOL_POLYGON = 2,        // area; runs ended by (-1,-1)
    MEASURE_TOOL_RECTANGLE_LINE = 3, // outline only; corner pairs
    MEASURE_TOOL_POLYGON_LINE = 4,   // outline only; runs ended by (-1,-1)
    MEASURE_TOOL_LINE = 5,           // open lines; runs ended by (-1,-1)
    MEASURE_TOOL_COUNT = 6           // one point per symbol, with markers
};

// Sizes of the text fields, terminator included.
enum {
    VS_UNITS_SIZE = 52,
    VS_CKSUM_SIZE = 65,
    VS_ALIAS_CKSUM_SIZE = 67,
    VS_NAME_SIZE = 124,        // symbol name, group location
    VS_WORK_TYPE_SIZE = 208,
    VS_VALUES_SIZE = 484,      // a group's or item's values text
    VS_VAR_SIZE = 112,         // a factor's or the line width's variable text
    VS_ITEM_NUM_SIZE = 244,
    VS_DESC_SIZE = 1004,
    VS_VAR_DESC_SIZE = 1604,
    VS_ITEM_UNITS_SIZE = 84,
    VS_QUANTITY_SIZE = 60,
    VS_PERCENT_DONE_SIZE = 11,
    VS_RAW_WHAT_SIZE = 26,
    VS_TAG_SIZE = 204,
    VS_ANNOT_TITLE_SIZE = 31,
    VS_URL_DESC_SIZE = 404,
    VS_URL_SIZE = 2048,
    VS_SYMBOL_AREAS = 20,      // outlines of one symbol
    VS_SYMBOL_AREA_POINTS = 40 // points of one outline
};

// The scale of one sheet. One record per sheet that ever had a scale.
struct sheet_scale {
    unsigned char valid; // only valid scales are written to the file
    char units[VS_UNITS_SIZE]; // at most 12 characters come from the file
    double factor;       // > 0: units per inch of the drawing
    int w;               // sheet image width in pixels, 0 when not known
    int h;               // sheet image height in pixels, 0 when not known
    int dpi;             // pixels per inch of the sheet image
    int sheet_id;
};

// The legend box of one sheet; positions and sizes in sheet pixels.
struct sheet_legend {
    int sheet_id;
    int rotation; // quarter turns
    int font;     // points, at least 2
    int center_x; // middle of the box's top edge
    int center_y;
    int width;
    int height;
};

// One outline of a count symbol. The layout is the input of the symbol's
// checksum and so is fixed byte for byte.
struct symbol_area {
    unsigned char t_flag; // 1: translucent, drawn in the tinted fill pass
    unsigned char w_flag; // 1: drawn in white
    unsigned char zero[2];
    int point_count;      // 0..40
    geom_point points[VS_SYMBOL_AREA_POINTS]; // design units -50..50; unused zero
};

// One count symbol.
struct symbol_def {
    char checksum[VS_CKSUM_SIZE]; // SHA-256 of the symbol, lower-case hex
    int symbol_id;                // > 0
    int source;                   // 0: read from the measurement file, else the library source
    int area_count;               // 0..20
    char name[VS_NAME_SIZE];
    symbol_area areas[VS_SYMBOL_AREAS];
};

// A generic description: the text for an item number.
struct generic_desc {
    unsigned char from_library; // 0 for the measurement file's own entries
    char item_num[VS_ITEM_NUM_SIZE];
    char desc[VS_DESC_SIZE];
};

// A group: one take-off line of the job.
struct measure_group {
    char compare_cksum[VS_CKSUM_SIZE]; // SHA-256 hex over style, work type, values and items
    char units[VS_UNITS_SIZE];
    int group_id;           // > 0, unique in the store
    int sheet_id;           // > 0
    unsigned char is_new;   // just added, not yet kept: the writer leaves the last group out while set
    unsigned char flag2;    // copied from the input by the group update
    char location[VS_NAME_SIZE];
    char work_type[VS_WORK_TYPE_SIZE];
    char values[VS_VALUES_SIZE];           // variable assignments "Name:8,Other:1.5"
    char line_width_var[VS_VAR_SIZE];
    double line_width;      // length units of the scale
    rgb_color color;
    int symbol_id;          // 0 for none
    int symbol_index;       // index of that symbol in the store, 0 when symbol_id is 0
};

// The share with which a shape counts toward one item.
struct item_share {
    int item_id;
    int percent; // 1..100
};

// The item shares of one shape; a shape without shares counts toward no
// item of the share-based quantities.
struct shape_shares {
    item_share* shares;
    int share_count;
    int share_capacity;
};

// One measurement in the store.
//
// Point lists: Rectangle and RectangleLine hold corner pairs (2k, 2k+1);
// Polygon, PolygonLine and Line hold runs ended by (-1,-1) (a polygon
// needs more than 2 points, a line more than 1); Count holds one point per
// symbol, where (-1, a) sets the rotation a (degrees) and (-2, c) the two
// mirror flags of the symbols after it. Deduction rectangles are corner
// pairs; deduction polygons are runs ended by (-1,-1) of more than 2 points.
struct saved_measure {
    // The fields the measurement pick reads of every record come first, so
    // that a pick over many records reads one cache line of each.
    int sheet_id;           // always that of its group after a load
    int tool;               // measure_tool 1..6
    int box_serial;         // new with every meas_hit__measure_box_update: the pick index knows the record's box by it
    int point_count;
    geom_point* points;
    double line_thickness;  // sheet pixels
    double symbol_size;     // sheet pixels
    int group_id;
    int point_capacity;
    double scale;           // sheet units per inch of the drawing when measured
    int points_saved;       // committed points; none: the measurement is not written
    int open_shape_points;  // points of the shape still being drawn (0 after a load)
    geom_point* deduct_rects; // exact-size allocation
    int deduct_rect_count;  // points, not rectangles
    geom_point* deduct_polys;
    int deduct_poly_count;
    struct shape_shares* shape_shares; // one entry per shape; null when no shape has shares
    int shape_count;        // entries of shape_shares
    int shape_capacity;
    rgb_color color;        // from the group
    double line_width;      // from the group
    int symbol_id;          // from the group
    int symbol_index;       // from the group
    double length;          // sheet pixels: length of Line shapes
    double perimeter;       // sheet pixels: perimeter of other shapes and deductions
    double area;            // square sheet pixels, less deductions
    int count_points;
    int area_shapes;
    int line_shapes;
    // The pick's bounding box of the real points (run ends and count
    // markers left out), set by meas_hit__measure_box_update whenever the
    // points change. It holds only while box_points, box_point_count and
    // box_tool still match the record; otherwise the pick tests the points.
    int box_left;
    int box_top;
    int box_right;
    int box_bottom;
    const geom_point* box_points;
    int box_point_count;
    int box_tool;
};

// One item of a group, or one entry of an item library: the same record
// serves both. The store and its file use the group fields; the library
// uses the entry fields.
struct measure_item {
    int entry_id;           // library entries: the entry id
    int symbol_id;          // library entries
    int source_id;          // library entries
    unsigned char global;   // library entries: shared by the account
    int item_id;            // > 0, unique in the store
    int group_id;
    int raw_kind;           // unit_kind 1..5 from raw_what; -1 none
    double raw_quantity;    // raw amount of the whole group
    double selected_raw;    // the part marked done (completed raw quantity), or a selection total
    double mult_1;
    double mult_2;
    double divisor_1;
    double divisor_2;
    double addend;
    double labor_unit;
    double line_width;
    int precision;          // decimals of the quantity text, 0..3
    int round_up;           // round the quantity up to a whole number
    char values[VS_VALUES_SIZE];   // the group's values text
    char raw_units[VS_UNITS_SIZE];
    char raw_what[VS_RAW_WHAT_SIZE]; // unit_kind name; empty: unfinished
    char mult_var_1[VS_VAR_SIZE];
    char mult_var_2[VS_VAR_SIZE];
    char divisor_var_1[VS_VAR_SIZE];
    char divisor_var_2[VS_VAR_SIZE];
    char addend_var[VS_VAR_SIZE];
    char line_width_var[VS_VAR_SIZE];
    char tag_1[VS_TAG_SIZE];
    char tag_2[VS_TAG_SIZE];
    char tag_3[VS_TAG_SIZE];
    char item_num[VS_ITEM_NUM_SIZE];
    char description[VS_DESC_SIZE];
    char expanded_description[VS_DESC_SIZE]; // description with variables filled in
    char var_desc[VS_VAR_DESC_SIZE];
    char units[VS_ITEM_UNITS_SIZE];          // output units
    char quantity[VS_QUANTITY_SIZE];         // the quantity as text, at most 13 characters
    char percent_done[VS_PERCENT_DONE_SIZE]; // completion percentage or empty
    int has_color;
    int r;
    int g;
    int b;
    int alias_row_id;
    int alias_source_id;
    char cmp_cksum2[VS_CKSUM_SIZE];
    char alias_cmp_cksum2[VS_ALIAS_CKSUM_SIZE];
    // Multiple selection: the selection's part of the raw quantity in
    // percent ("100", "%.1f", or empty).
    char share_text[VS_PERCENT_DONE_SIZE];
};

// One link of a link annotation.
struct ref_url {
    char desc[VS_URL_DESC_SIZE];
    char url[VS_URL_SIZE];
};

// Annotation types.
enum annot_type {
    ANNOT_HIGH_RECT = 1, ANNOT_HIGH_POLY = 2, ANNOT_HIGH_CIR = 3, ANNOT_HIGH_ELL = 4,
    ANNOT_CLD_RECT = 5, ANNOT_CLD_POLY = 6, ANNOT_CLD_CIR = 7, ANNOT_CLD_ELL = 8,
    ANNOT_LINE = 9, ANNOT_POLYLINE = 10, ANNOT_DIM = 11, ANNOT_RECT = 12,
    ANNOT_POLYGON = 13, ANNOT_CIRCLE = 14, ANNOT_ELLIPSE = 15, ANNOT_SYM = 16,
    ANNOT_LABEL = 17, ANNOT_TEXTBOX = 18
};

// One annotation record; every revision is a record of its own.
struct saved_annot {
    int annot_id;
    int sheet_id;
    int type;               // annot_type 1..18
    int rot;                // quarter turns; degrees for a symbol mark
    char title[VS_ANNOT_TITLE_SIZE];
    char* text;             // heap text or null
    geom_point point;       // used when the annotation has exactly one point
    geom_point* points;     // used for two or more
    int point_count;
    int size;
    unsigned char arrow1;
    unsigned char arrow2;
    int timestamp;
    double font;            // points
    double dim;
    double scale;
    double line_thickness;
    rgb_color color;
    unsigned int when;      // seconds
    unsigned int when_hid;  // seconds
    int ref_volume_id;      // -3: this volume
    int ref_sheet_id;
    unsigned char ref_preview;
    char ref_url_desc[VS_URL_DESC_SIZE];
    ref_url* ref_urls;
    int ref_url_count;
    int symbol_id;
    int symbol_index;
    int flip;
    int user_id;
    int rev;
    int hidden;
    unsigned char last;
};

// The working copy of a measurement handed to other modules. A deep copy
// owns its three point arrays (released with
// vector_saved__free_measure_copy); a plain copy leaves them null.
struct measure {
    int sheet_id;
    int group_id;
    int tool;               // measure_tool
    double scale;           // units per inch of the drawing
    geom_point* points;
    int point_count;
    int points_saved;
    int open_shape_points;
    geom_point* deduct_rects;
    int deduct_rect_count;
    geom_point* deduct_polys;
    int deduct_poly_count;
    double line_thickness;  // sheet pixels
    double symbol_size;     // sheet pixels
    rgb_color color;
    double line_width;      // area-line width, length units; 0 for a plain line
    int symbol_id;
    int symbol_index;
    double length;          // totals, sheet pixels
    double perimeter;
    double area;
    double share_count;     // count weighted by item shares (per-item quantity only)
    int count_points;
    int area_shapes;
    int line_shapes;
};

// The working copy of an annotation handed to other modules: the fields of
// saved_annot in the same order, plus what the annotation tools keep while
// drawing or editing. A deep copy owns `text`, both point arrays and the
// URL array (released with vector_saved__free_annot).
struct annot {
    int annot_id;
    int sheet_id;
    int type;
    int rot;
    char title[VS_ANNOT_TITLE_SIZE];
    char* text;
    int text_capacity;      // allocated size while typing; 0 when the text came from the store
    geom_point point;
    geom_point* points;
    int point_count;        // includes the closing (-1,-1)
    geom_point* work_points; // points placed so far while drawing
    int work_count;
    int work_capacity;
    int stored_point_count; // the store's point count when copied
    int size;
    unsigned char arrow1;
    unsigned char arrow2;
    int timestamp;
    double font;
    double dim;
    double scale;
    double line_thickness;
    rgb_color color;
    unsigned int when;
    unsigned int when_hid;
    int ref_volume_id;
    int ref_sheet_id;
    unsigned char ref_preview;
    char ref_url_desc[VS_URL_DESC_SIZE];
    ref_url* ref_urls;
    int ref_url_count;
    int symbol_id;
    int symbol_index;
    int flip;
    int user_id;
    int rev;
    int hidden;
    unsigned char last;
    int caret;              // text-edit position of a text box; -1 when not editing
    int soft_break_count;
    geom_point caret_point;
    char symbol_name[VS_NAME_SIZE];
};

// The measurement store of one volume and one phase.
// One shape in the pick index: where its points lie in the measurement's
// list and their bounds (a run's points, or a rectangle's corner pair).
struct measure_pick_box {
    int left;
    int top;
    int right;
    int bottom;
    int start;      // the shape's first point
    int points;     // its points, the end marker left out
    int terminated; // a run closed by an end marker
};

// Bytes at the start of a saved_measure that the pick index keeps a copy
// of: sheet_id, tool, box_serial, point_count, points, line_thickness and
// symbol_size.
enum { MEASURE_PICK_HEAD_BYTES = 40 };

// One measurement in the pick index, made from its record; it serves while
// the record's first MEASURE_PICK_HEAD_BYTES bytes are still those of
// `head` (the same sheet, points, count, tool, box serial and sizes).
// 64 bytes: one cache line each in an array aligned to 64.
struct measure_pick_entry {
    unsigned char head[MEASURE_PICK_HEAD_BYTES];
    int own_reach;           // the reach of the record's line and symbol sizes; -1 when the
                             // record's box did not match its points or the sizes rule nothing out
    int left, top, right, bottom; // the record's box
    int first_box;           // its shapes' boxes in the index's box list, up to the next entry's
};

// The pick's compact copy of the measurements' boxes, entry i for
// measurement i, so that a pick reads a few bytes per measurement and the
// points of only the shapes near the point. A cache: made again from the
// records whenever they change, never written.
struct measure_pick_index {
    const saved_measure* measurements; // the store's array when it was made
    int count;                         // and its measure_count
    measure_pick_entry* entries;  // aligned to 64 bytes
    measure_pick_box* boxes;
    int box_count;
    int box_capacity;
};

struct vector_saved {
    unsigned char is_scope;   // read from a scope file: totals and quantities taken as read
    unsigned char modified;   // stored content changed since read or last written
    unsigned char upload_pending; // written, not yet accepted by the server
    int in_progress;          // index of the measurement being drawn, -1 when none
    char* path;               // heap text: the measurement file
    int volume_id;
    sheet_scale* scales;
    int scale_count;
    int scale_capacity;
    sheet_legend* legends;
    int legend_count;
    int legend_capacity;
    symbol_def* symbols;
    int symbol_count;
    int symbol_capacity;
    int last_group_id;        // highest group id; a new group takes it + 1
    measure_group* groups;
    int group_count;
    int group_capacity;
    saved_measure* measurements; // in drawing order
    int measure_count;
    int measure_capacity;
    measure_item* items;
    int item_count;
    int item_capacity;
    int next_item_id;         // at least 1, above every item id
    saved_annot* annotations;
    int annotation_count;
    int annotation_capacity;
    generic_desc* generics;
    int generic_desc_count;
    int generic_desc_capacity;
    unsigned char partial;    // read only in part from its file: never to be written back over it
    measure_pick_index* pick_index; // owned cache of the measurement pick; freed with the store
};
