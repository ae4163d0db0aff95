// The measuring state `vector`: the one live record of the measuring
// engine. The main frame owns it for its whole life; every engine function
// receives it after session_info, frame_info and view. It holds the
// measurement stores of the loaded volume's phases, the current phase,
// group and tool, the shape being drawn, the undo lists, the temporary
// measurements and one block of state per special mode.
//
// Coordinates: window pixels (event position times the content scale),
// view-oriented sheet pixels (a sheet point turned by the view's quarter
// turns; `anchor`, `rubber_end`, `count_pointer`, `last_count_point` and
// `deduct_pointer` use them) and sheet pixels (the stored orientation;
// every point written into a measurement is turned back first).
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"
#include "core/records/vector_saved.h"

#include <cstdint>

struct library_saved;
class wxBitmap;

enum {
    VECTOR_DEDUCT_POINTS = 151,   // room of the deduct polygon in progress
    VECTOR_COPY_ENTRIES = 6,      // one copy-buffer entry per tool
    VECTOR_GRID_HANDLES = 7,
    VECTOR_UNDO_MAX = 1000,       // entries of undo_list and deduct_undo_list
    VECTOR_EDIT_UNDO_MAX = 10000  // entries of the point-edit undo stack
};

// What the last left release of measuring added, for the double click it
// may be the first click of.
enum {
    VECTOR_CLICK_NOTHING = 0,     // no point (it finished the shape, or was refused)
    VECTOR_CLICK_REPEAT = 1,      // a point on the shape's point before it
    VECTOR_CLICK_NEW = 2          // a point somewhere new
};

// One tool's shapes in the copy buffer. Point lists are offsets in sheet
// pixels (sheet orientation) from the copy's base point.
struct copy_entry {
    int tool;                     // measure_tool of the entry's shapes
    geom_point* base_points;      // owned: as completed (unturned, unmirrored)
    geom_point* points;           // owned: after copy_angle and the flips
    double* shape_sizes;          // owned: per shape its thickness or symbol size (selection copies)
    int point_count;              // entries of points and base_points
    int shape_count;              // entries of shape_sizes
    geom_point* base_deduct_rects; // owned
    geom_point* deduct_rects;     // owned
    int deduct_rect_count;
    geom_point* base_deduct_polys; // owned
    geom_point* deduct_polys;     // owned
    int deduct_poly_count;
};

// An Auto-Type region as fractions of the sheet image, in the order of
// geom_rect. Cleared: (0, 0, -1, -1).
struct region_rect {
    double height; // of image height
    double width;  // of image width
    double x;      // of image width
    double y;      // of image height
};

// One selected shape: a measurement of the current phase store and the
// index in its point list of the shape's first point.
struct select_pair {
    int measure_index;
    int shape_start;
};

// A saved geometry on the point-edit undo stack; owns its arrays while on
// the stack.
struct edit_undo_entry {
    int sheet_id;
    int group_id;
    int tool;
    int measure_index;
    int point_count;
    int deduct_rect_count;
    int deduct_poly_count;
    geom_point* points;
    geom_point* deduct_rects;
    geom_point* deduct_polys;
};

// One entry of the deduction undo list.
struct deduct_undo_entry {
    int kind;          // 0 deduct rectangle, 1 deduct polygon
    int measure_index;
    int prior_count;   // the measurement's deduct points of that kind before the deduction
};

// One rectangle of a text-search hit, in pixels of the sheet image.
struct find_rect {
    double height;
    double width;
    double left;
    double top;
};

// A hit of the sheet text search: one rectangle per word it spans, the
// first 10 words.
struct find_hit {
    int32_t rect_count;    // 0..10
    find_rect rects[10];
};

struct vector {
    int current_phase;             // index into phase_stores; -1 while no volume is prepared
    unsigned char basic_mode;      // the loaded phase may not be changed
    unsigned char compare_mode;    // a sheet comparison is shown; no measurement layer
    vector_saved** phase_stores;   // one store per project phase
    library_saved* library;        // the loaded item library
    char* library_path;            // heap text
    char* library_path_z;          // heap text: the compressed library file
    unsigned char measuring;       // a tool is active and clicks place points
    unsigned char rubber_band;     // a segment follows the pointer from anchor
    unsigned char deduct_mode;     // drawing a deduction on deduct_measure_index
    unsigned char copy_deduct;     // copy mode copies a deduction
    unsigned char last_deduct_kind; // 0 rectangle, 1 polygon
    unsigned char tmp_measure_mode; // temporary measurements mode
    unsigned char tmp_cleared;     // the temporary measurements were dropped
    unsigned char tool_state_flag; // read by the tool-state display only
    unsigned char left_down;       // a press whose release has not arrived
    unsigned char middle_down;
    unsigned char right_down;
    unsigned char ignore_left_up;  // the next left release is ignored
    unsigned char skip_motion;     // the next motion event is ignored
    unsigned char click_added;     // what the last measuring click added: VECTOR_CLICK_*
    geom_point pointer_raw;        // window pixels
    geom_point pointer;            // window pixels; raised by 0.75 x screen DPI in touch mode
    geom_point touch_mark;         // where the touch pointer mark was drawn; 0 when none
    int place_pt_zoom_action;      // 0 magnifier, 5 large magnifier, 1, 2, 3, 4, 10 zooms, 9 none
    int known_distance;            // 0 off, 1 waiting for the first point, 2 first placed (anchor),
                                   // 3 second placed (rubber_end): the known-distance line
    int deduct_measure_index;
    int deduct_shape_start;
    int deduct_shape_count;
    int last_deduct_start;         // -1 after measuring starts
    geom_point deduct_pointer;     // view-oriented sheet pixels
    double saved_zoom;             // before a place-point zoom; 0 when none
    double saved_pan[2];           // pan fractions before a place-point zoom
    unsigned char ctrl_zoomed;     // the place-point zoom came from Ctrl
    int warn_radius;               // warning cross radius; 0 when the point is allowed
    geom_point anchor;             // start of the rubber band; (-1,-1) none
    geom_point rubber_end;         // end of the rubber band; (-1,-1) none
    geom_point press_point;        // rectangle mode press, sheet pixels; (-1,-1) none
    double cur_length;             // scale units
    double cur_width;              // scale units
    double cur_height;             // scale units
    double rect_sides[2];          // sheet pixels, rectangle drawn at an angle
    double rect_angle;             // radians; 0 axis-parallel
    char current_location[VS_NAME_SIZE];
    // The Kenda-Creator window: open, and the filter typed into it.
    unsigned char mini_open;
    char mini_filter[84];
    int current_group_index;       // in the current phase store; -1 none
    rgb_color tmp_color;           // temporary measurements; initially 0, 0, 255
    int tool;                      // measure_tool 1..6
    double line_thickness;         // inches, 0.006..0.06
    double symbol_size;            // inches, 0.025..4
    int symbol_angle;              // degrees 0..359
    unsigned char symbol_flip_h;
    unsigned char symbol_flip_v;
    geom_point count_pointer;      // where the symbol under the pointer is drawn
    geom_point last_count_point;   // (-1,-1) none
    unsigned char single_lengths;  // the Line tool ends its shape after every segment
    int undo_count;
    int* undo_list;                // measurement indexes, VECTOR_UNDO_MAX entries once allocated
    int deduct_undo_count;
    deduct_undo_entry* deduct_undo_list; // VECTOR_UNDO_MAX entries once allocated

    // Arcs.
    unsigned char arc_mode;
    double arc_saved_zoom;
    double arc_angle;              // radians, view orientation
    int arc_point_count;
    geom_point* arc_points;        // owned; window points

    // Copy mode.
    unsigned char copy_mode;
    unsigned char copy_single;     // one shape of the current tool; clear for a selection copy
    unsigned char place_allowed;
    int copy_entry_count;          // 0..6
    copy_entry copy_entries[VECTOR_COPY_ENTRIES];
    int copy_angle;                // 0, 90, 180, 270
    unsigned char copy_flip_h;
    unsigned char copy_flip_v;
    unsigned char copy_from_menu;
    geom_point* saved_points;      // owned
    geom_point* saved_deduct_rects; // owned
    int saved_deduct_rect_count;
    geom_point* saved_deduct_polys; // owned
    int saved_deduct_poly_count;
    int saved_measure_index;
    int saved_tool;
    int saved_point_count;
    geom_point ghost_point;        // sheet orientation
    int ghost_box[4];              // min x, min y, max x, max y; all -1 unknown
    double ghost_zoom;
    double ghost_pan[2];
    int copy_source_group_id;
    int copy_start_measure;

    // Edit mode and the point-edit undo stack.
    unsigned char edit_mode;
    unsigned char edit_drag_whole;
    unsigned char edit_drag_edge;
    unsigned char edit_valid;
    unsigned char edit_dragging;
    unsigned char edit_on_deduct;
    int edit_kind;
    int edit_measure_index;        // -1 none
    int edit_shape_start;
    int edit_shape_count;
    int edit_corner;               // -1 none
    geom_point edit_press_window;
    geom_point edit_pointer_window;
    geom_point edit_press_sheet;
    geom_point edit_pointer_sheet;
    long long edit_commit_time;    // ms since 1970
    geom_point edit_view_offset;
    double edit_view_zoom;
    int edit_view_rotation;
    edit_undo_entry* edit_undo;    // null until first used
    int edit_undo_capacity;
    int edit_undo_count;
    int edit_highlight_width;      // width of the edit highlight; 0 clears it
    unsigned char edit_highlight_done; // the highlight has been shown and cleared

    // Move mode.
    unsigned char move_mode;
    unsigned char move_valid;
    geom_point move_press_window;
    geom_point move_pointer_window;
    geom_point move_press_sheet;
    geom_point move_pointer_sheet;
    geom_point move_view_offset;
    double move_view_zoom;
    int move_view_rotation;

    // Draw Row.
    unsigned char row_mode;
    unsigned char row_fixed;
    geom_point row_start;
    geom_point row_end;
    geom_point row_painted_end;    // (-1,-1) after a whole refresh
    int row_position_count;
    int row_extent[4];             // min x, min y, max x, max y
    int row_count;
    int row_rotation;
    geom_point* row_positions;     // owned
    double row_spacing;            // sheet pixels
    double row_spacing_start;
    geom_point* row_pattern_points; // owned
    int row_pattern_point_count;
    geom_point* row_pattern_rects; // owned
    int row_pattern_rect_count;
    geom_point* row_pattern_polys; // owned
    int row_pattern_poly_count;
    double resume_angle;
    double resume_size;            // inches
    unsigned char resume_flip_h;
    unsigned char resume_flip_v;

    geom_point copy_origin;        // sheet orientation: first point of the last single-shape copy
    geom_point deduct_points[VECTOR_DEDUCT_POINTS]; // view-oriented, as placed
    int deduct_point_count;        // 0..151

    // Multiple selection.
    int select_group_index;        // -1 no selection
    int select_count;
    int select_capacity;
    select_pair* select_pairs;

    // Sheet text search: the hits of the page shown, in text order.
    int32_t find_hit_count;
    int32_t find_hit_capacity;
    find_hit* find_hits;
    int32_t find_first_hit;        // the number of find_hits[0]; hits count from 1
    int32_t find_current_hit;

    int unit_system;               // 1 imperial, 2 metric: the Measure Scale window's system
    int scale_resume_action;       // the action that asked for a scale: 1 Item Creator, 2 Measure
                                   // Tool, 3 Kenda-Creator, 4 annotations, 5 ruler; 0 none

    // Items of temporary measurements.
    int tmp_item_count;
    int tmp_item_kept_count;
    int tmp_item_capacity;
    int tmp_item_kept_capacity;
    measure_item* tmp_items;
    measure_item* tmp_items_kept;

    // Temporary measurements and reference shapes, in the measure layout.
    int tmp_capacity;
    int tmp_count;
    measure* tmp_measures;
    int ref_capacity;
    int ref_count;
    measure* ref_shapes;
    int* tmp_point_capacity;       // per temporary measurement
    int* ref_point_capacity;       // per reference shape

    // Sheet context menu: what the last menu found under the pointer, for
    // its commands. Every index is -1 while unset; the whole record is
    // reset when the sheet, the phase or the volume changes, and each
    // command checks it against the store before use.
    int context_measure;           // measurement index in the current phase store
    int context_shape;             // its shape: the index of the shape's first point
    int context_hit_value_1;       // the shape's point entries (measure_hit.shape_length)
    int context_hit_value_2;       // a count point's symbol angle (measure_hit.symbol_angle)
    unsigned char context_point_flag_1; // a count point's two mirror flags
    unsigned char context_point_flag_2;
    int context_group;             // group of the measurement, or of a legend row
    int context_deduct;            // first index of the deduct in its deduct list
    int context_deduct_value;      // the deduct's entries
    unsigned char context_deduct_is_polygon; // a deduct polygon, else a deduct rectangle
    int context_annotation;        // annotation record index
    int context_sheet_id;          // the sheet the record was taken on; 0 none

    long long library_list_selection[2]; // initially -1
    int lib_selected_source_id;    // the library list's remembered row; -1 none
    int lib_selected_entry_id;
    int lib_selected_alias_rowid;

    // Annotation drawing.
    struct annot annot;            // the annotation being drawn
    unsigned char annot_mode;
    unsigned char textbox_active;  // the text-box edit flag
    unsigned char annot_highlight;
    unsigned char caret_shown;
    unsigned char canvas_focus;
    unsigned char annot_flip_h;
    unsigned char annot_flip_v;
    unsigned char arrow_at_start;
    unsigned char arrow_at_end;
    unsigned char label_increment;
    unsigned char box_moving;
    unsigned char box_sizing;
    unsigned char show_hidden;     // only hidden records are shown
    unsigned char history_highlight;
    geom_point box_grab;           // sheet position of the grabbed text-box handle
    geom_point box_pointer;
    geom_point box_anchor0;
    int box_width0;
    int annot_edit_index;          // -1 while drawing a new one
    int annot_edit_rev;
    int annot_last_id;
    unsigned int history_time;     // 0 none

    // Rectangle modes and regions.
    unsigned char select_multiple;
    unsigned char region_edit;
    int rect_purpose;              // 1 Auto-Type, 2 copy to clipboard, 3 Select Multiple; 0 none
    int region_count;              // 0..2
    int region_drag;               // 0 nothing, 1 top-left, 2 bottom-right, 3 whole
    int region_drag_index;         // -1 none
    region_rect regions[3];

    geom_point width_preview;      // (-1,-1) none

    // Alignment grid.
    unsigned char grid_shown;
    unsigned char grid_counting;
    unsigned char grid_held;
    unsigned char grid_first_corner;
    unsigned char grid_changed;
    unsigned char grid_hover;
    double grid_h_spacing;         // scale units
    double grid_v_spacing;
    double grid_h_spacing_kept;
    double grid_v_spacing_kept;
    double grid_chain;             // 0 none
    double grid_angle;             // radians
    double grid_press_value;
    int grid_width;                // sheet pixels
    int grid_height;
    int grid_drag_mode;            // 0 position, 1 width, 2 column spacing, 3 angle, 4 height, 5 row spacing
    geom_point grid_last_pointer;
    geom_point grid_origin;        // view orientation
    geom_point grid_corner_1;
    geom_point grid_corner_1_cell; // column and row index
    geom_point grid_corner_2;
    geom_point grid_corner_2_cell;
    geom_point grid_press_point;
    geom_rect grid_handles[VECTOR_GRID_HANDLES];
    geom_rect grid_handles_other[VECTOR_GRID_HANDLES];
    geom_rect grid_region;
    rgb_color grid_color;          // initially 0, 180, 30

    // Magnifier.
    unsigned char magnifier_on;
    int magnifier_height;          // box on the canvas
    int magnifier_width;
    int magnifier_x;
    int magnifier_y;
    int magnifier_region_height;   // sheet pixels at zoom 1, view orientation
    int magnifier_region_width;
    int magnifier_region_x;
    int magnifier_region_y;

    // Rotation.
    geom_point remembered_point;   // a point kept on the same spot of the sheet through a turn

    // Window set-up at start-up: measured sizes (width in x, height in y,
    // pixels) and owned copies of pictures the dialogs hold.
    geom_point annot_image_size;          // the annotation tool pictures
    geom_point group_symbol_size;         // the Item Creator's symbol button, less 7
    geom_point link_preview_size;
    geom_point compare_old_preview_size;
    geom_point compare_new_preview_size;
    geom_point symbol_canvas_size;        // square: both sides are the smaller one
    wxBitmap* annot_tool_bitmaps[20];     // owned
    wxBitmap* grid_chained_bitmap;        // owned
    wxBitmap* kenda_start_bitmaps[6];     // owned
};
