// The Auto-Type dialog (DLG_AutoType): the run's state that the session
// record does not hold, and the steps its handlers share. The session
// keeps the regions' orientations, fill levels, scales, carries, options,
// drawing stage and the results' images and offsets; this record keeps
// the rest for the life of the program (one main frame).
#pragma once

#include "core/records/view.h"
#include "ui/sheets/autotype_rules.h"

class KendavorFrame;
class wxFocusEvent;
class wxMouseEvent;
class wxWindow;

// What a filled row holds besides its images and offsets.
struct autotype_row_result {
    int dpi;                     // the sheet's DPI as geom_sheet_dpi gives it
    double num_confidence;       // 0: nothing read
    double desc_confidence;
    double num_preview_scale;    // crop pixels per preview pixel; 0 empty
    double desc_preview_scale;
    char num_text[1001];
    char desc_text[1001];
};

struct autotype_dialog_state {
    // pixel sizes of the row and big previews, measured at the first start
    int row_num_width, row_desc_width, row_height;
    int big_width, big_num_height, big_desc_height;
    int page_start;               // first row's offset from the view's sheet
    bool filled;                  // a page fill has run
    bool drag_following;
    int drag_row;                 // 1..8 while a preview is dragged, else 0
    int drag_start[2];            // pointer where the drag began (preview pixels)
    sheet_images drag_image;      // the dragged row's sheet
    sheet_images row_images[AUTOTYPE_ROWS];  // mono sheets of the page, cached
    autotype_row_result rows[AUTOTYPE_ROWS];
    autotype_enter_clock enter_clock;
};

// The state (zero at start-up).
autotype_dialog_state& autotype_state();

// The sheet index of row `row` (1..8) of the page.
int autotype_row_sheet(KendavorFrame* frame, int row);
// Whether row `row`'s sheet exists in the loaded volume.
bool autotype_row_exists(KendavorFrame* frame, int row);
// Whether row `row` (1..8) has a filled result.
bool autotype_row_filled(KendavorFrame* frame, int row);

// Frees an image set and leaves it empty.
void autotype_free_images(sheet_images* images);
// Frees the page's cached sheets.
void autotype_free_row_images();
// Row `row`'s sheet: the cached mono sheet, or loaded at full resolution
// into `loaded` (then moved into the cache when it is a plain mono
// sheet). Null after "Error loading image for sheet %d" over `parent`.
sheet_images* autotype_row_image(KendavorFrame* frame, int row, sheet_images* loaded,
                                 wxWindow* parent);

// Reads one page of rows into the dialog. True when the page was filled.
bool autotype_fill_page(KendavorFrame* frame, wxWindow* parent);
// Enables the rows the user may work in and Approve All.
void autotype_update_rows(KendavorFrame* frame);
// Redraws row `row`'s two previews from its images.
void autotype_show_row_previews(KendavorFrame* frame, int row);
// Puts row `row`'s corrected text into its control without a text event.
void autotype_show_row_text(KendavorFrame* frame, int row);
// The focused row's images in the big previews; -1 blanks both.
void autotype_show_big_previews(KendavorFrame* frame, int row);
// Cuts and reads again the rows from `first_row` (1..8); after a drag,
// with the dragged region's new offset. With Auto Adjust a drag's offset
// becomes a shift against the first row's margin; `carry`, when given,
// then receives that shift (what the rows of later pages add to their own
// margins) and is left alone otherwise.
void autotype_redo_rows(KendavorFrame* frame, int first_row, bool after_drag, int region,
                        const double offset[2], double carry[2] = nullptr);

// The preview drag (region 0 number, 1 description; row 1..8).
void autotype_mouse_down(KendavorFrame* frame, int region, int row, int x, int y);
void autotype_mouse_move(KendavorFrame* frame, int region, int row, int x, int y);
void autotype_mouse_up(KendavorFrame* frame, int region, int row, int x, int y);

// Saves the page's names; on to the next page or the dialog ends.
void autotype_approve_all(KendavorFrame* frame);
// Saves the rows above `row_index` (0..7), loads its sheet and ends the
// dialog for Zizar Avir.
void autotype_stop_at_row(KendavorFrame* frame, int row_index);
