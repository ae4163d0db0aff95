// The sheet's context menu, built apart from showing it: which of the ten
// menus (A to J) a right release opens, the context record it leaves in
// `vector` for the commands, the rows of the menu and the information lines
// with the plain text that "[Copy]" puts on the clipboard.
//
// Menus: A the annotation window is open; B selected measurements are being
// moved; C deductions are being copied; D deductions are being drawn; E an
// annotation; F a deduction; G a measurement; H a multiple selection
// without a hit on it; I a row of the sheet legend; J bare sheet.
#pragma once

#include "core/records/geom_types.h"

#include <string>
#include <vector>

struct frame_info;
struct measure_group;
struct measure_item;
struct session_info;
struct vector;
struct view;

// Command ids of the menu (the main frame's table binds them).
enum {
    CONTEXT_DRAW_DEDUCT_RECT = -31999,
    CONTEXT_DRAW_DEDUCT_POLY = -31998,
    CONTEXT_CANCEL_DEDUCT = -31997,
    CONTEXT_DEDUCT_DELETE = -31996,
    CONTEXT_DEDUCT_COPY = -31990,
    CONTEXT_JUMP_BACK = -31989,
    CONTEXT_SHOW_FORMULAS = -31988,
    CONTEXT_DELETE = -31987,
    CONTEXT_SET_STATUS = -31986,
    CONTEXT_COPY = -31980,
    CONTEXT_MOVE = -31979,
    CONTEXT_DRAW = -31978,
    CONTEXT_EDIT_GROUP = -31977,
    CONTEXT_REVIEW = -31976,
    CONTEXT_MOVE_TO_BACK = -31970,
    CONTEXT_EDIT_MODE = -31969,
    CONTEXT_EDIT_ANNOT = -31968,
    CONTEXT_DRAW_ANNOT = -31967,
    CONTEXT_HIDDEN_ANNOT = -31966,
    CONTEXT_COPY_TEXT = -31960,
    CONTEXT_TURBO_EDIT = -31959,
    CONTEXT_AUTO_TYPE = -31958,
    CONTEXT_COMPARE = -31957,
    CONTEXT_KENDA_CREATOR = -31956,
    CONTEXT_SET_SCALE = -31955,
    CONTEXT_STOP_MEASURING = -31950,
    CONTEXT_FIND_TEXT = -31947,
    CONTEXT_SHARE_REVIEW = -31946,
    CONTEXT_SHARE_SCOPE = -31945,
    CONTEXT_COPY_ITEM_TEXT = -31940,
    CONTEXT_COPY_VIEW = -31939,
    CONTEXT_COPY_RECTANGLE = -31938,
    CONTEXT_SELECT_MULTIPLE = -31937,
    CONTEXT_CANCEL_MULTIPLE = -31936,
    CONTEXT_NO_COMMAND = -1  // the row only closes the menu
};

enum { CONTEXT_ITEM_NORMAL = 0, CONTEXT_ITEM_CHECK = 1, CONTEXT_ITEM_SEPARATOR = 2 };

// One row of a menu.
struct context_menu_item {
    int id;            // a command id above, or CONTEXT_NO_COMMAND; 0 for a separator
    std::string label; // translated UTF-8, shown as it stands (an "&" is no mnemonic)
    int kind;          // CONTEXT_ITEM_...
    bool enabled;
    bool checked;      // check items only
};

// A built menu.
struct context_menu {
    char which = 0;                       // 'A' .. 'J'; 0: no menu is shown
    std::vector<context_menu_item> items;
};

// What the menu reads of the tool windows (the frame knows them).
struct context_windows {
    bool annotation_window_open;
    bool history_window_open;
};

// Full rights: the document was not opened for viewing only (a single
// document, or a project shown from a link).
bool context_menu__full_rights(const session_info* s);

// The menu for a right release at canvas point `pointer` with the
// measuring point `measuring_point` (both window pixels times the content
// scale): chooses it by the order of precedence, writes the context record
// of `v` where that menu sets it, and replaces `context_copy_text` of `s`
// for menus that carry information lines. Shows nothing, ends no search.
// `out->which` is 0 when no menu is to be shown (no store, no sheet image,
// an unreadable annotation or an annotation while the History window is
// open).
void context_menu__build(session_info* s, frame_info* f, view* w, vector* v,
                         const context_windows& windows, geom_point pointer,
                         geom_point measuring_point, context_menu* out);

// Appends the information lines of group `group_index` to `menu`: the
// header (when not empty), the work type, a line per item with its
// formula lines (when `show_formulas`), or without items (`items` null)
// "Measurement %d"; then a separator. Replaces `context_copy_text` of `s`
// with their plain text.
void context_menu_item_lines(session_info* s, bool show_formulas, int group_index,
                             const measure_group& group, const measure_item* items, int item_count,
                             const char* header, context_menu* menu);

// The trace line written after menu `which` was shown.
const char* context_menu__done_trace(char which);
