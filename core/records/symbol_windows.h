// The state of the two count-symbol windows, kept in `session_info`: the
// symbol chooser's list while it is open, and the symbol designer's drawing
// for the whole run (the chooser's import hands it back to the designer).
#pragma once

#include "core/records/geom_types.h"
#include "core/records/vector_saved.h"

#include <cstdint>

// Where the chooser's entry came from.
enum { SYMBOL_FROM_STORE = 0, SYMBOL_FROM_LIBRARY = 1 };

// One entry of the chooser's list.
struct symbol_choice {
    uint8_t source;      // SYMBOL_FROM_STORE (a stored symbol or a built-in) or SYMBOL_FROM_LIBRARY
    int32_t value;       // store index, own-library index; -1 for a built-in not in the store and
                         // for another account's library symbol
    symbol_def symbol;   // a full copy
};

// Who opened the chooser, and so what its choice is for.
enum symbol_select_caller {
    SYMBOL_CALLER_ITEM_CREATOR = 1,   // the current group's symbol
    SYMBOL_CALLER_CREATE_ITEM = 2,    // the group of the item being edited
    SYMBOL_CALLER_LIBRARY_ENTRY = 3,  // a library entry edited in Create Item
    SYMBOL_CALLER_MULTI_EDIT = 4,     // Edit Multiple Entries
    SYMBOL_CALLER_ANNOTATION = 5,     // the annotation window's stamp
    SYMBOL_CALLER_DESIGNER = 6        // the designer's import
};

// The designer's modes, in the order of its radio box.
enum { DESIGN_SOLID = 0, DESIGN_TRANSPARENT = 1, DESIGN_WHITE = 2, DESIGN_EDIT = 3 };

// The symbol designer's drawing. Positions are design units, -50..50 on
// both axes, y downward.
struct symbol_design_state {
    geom_point pointer;         // where the pointer is
    geom_point drag_anchor;     // where an area drag started; (-51, -51) none
    symbol_def design;          // id 0 for a new symbol, else the own library symbol it replaces
    symbol_area polygon;        // the polygon in progress (point_count 0: none)
    int32_t undo_count;         // undoable steps since the dialog opened or Edit was chosen
    int32_t mode;               // DESIGN_SOLID .. DESIGN_EDIT
    int32_t selected_area;      // -1 none
    int32_t selected_point;     // within the selected area; -1 none
};
