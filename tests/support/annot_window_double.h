// The annotation window as the annotation core's tests see it: every call
// the core makes of the window is counted, with the least behaviour the
// core's steps need to go on.
#pragma once

#include "ui/annot/store/annot_window_calls.h"

struct annot_window_double_record {
    int after_actions_reads;   // annot_after_actions_read
    int label_nexts;           // annot_label_next
    int gos;                   // annot_go
    int edit_states;           // annot_edit_state
    int tool_setups;           // vector_annot__setup_for_tool
    int controls_enables;      // annot_controls_enable with on = 1
    int after_actions;         // annot_after_actions
    int web_menus;             // annot_web_link_menu
    int web_menu_urls;         // addresses handed to the last web menu
    int gotos;                 // volume__goto_link (the tests' recording double)
    int goto_volume;           // its last volume id
    int goto_sheet;            // its last sheet id
    int previews;              // annot_link_preview_image
    int preview_sheet;         // the sheet id it was asked for
    int symbol_updates;        // annot_symbol_controls_update
    int symbol_id;             // its last symbol id
};
annot_window_double_record& annot_window_double_calls();
