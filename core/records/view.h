// The sheet view record: the state of one sheet canvas. The main frame owns
// one, the Peek window another; printing and export build short-lived ones
// that borrow the main view's images.
//
// Plain data, zero-filled by its owner before use. Coordinates are physical
// (device) pixels of the canvas unless a field says logical. Sheet
// coordinates are pixels of the full-resolution sheet in view orientation
// (after the quarter turns); "image orientation" means before them. Toolkit
// classes are only forward-declared, so core code may include this header.
//
// The view owns every image and bitmap it points to (`image__free` and
// `image_close` release them); a borrowing view holds copies of the pointers,
// hands them back with `image_adopt_state` and never frees them.
//
// Modules that own further fields (sheet setting, mouse handling, sheet
// comparison) add them in their group below.
#pragma once

#include "core/records/sheet_xform.h"

#include <cstdint>

class wxBitmap;
class wxImage;

struct rle_mono_image;
struct rle_rgb_image;

// The images of the sheet shown in a view, filled by `image__load` and
// `image__load_res_needed`, emptied by `image__free`.
struct sheet_images {
    char set_source[1024];    // sheet-setting code: where the shown sheet came from
    char full_url[2048];      // address of the full-resolution file of a linked project sheet
    char half_url[2048];      // the same for the half-resolution copy
    char quarter_url[2048];   // the same for the quarter-resolution copy
    char full_path[1024];     // local path of the full-resolution sheet file
    char half_path[1024];     // full_path + ".50" when that copy exists or is to be made, else empty
    char quarter_path[1024];  // full_path + ".25", set in the same way
    uint8_t from_pdf;         // the image was rendered from a PDF page
    uint8_t is_mono;          // the sheet is black and white
    int32_t image_kind;       // kind code of the loaded file; -1 until known
    wxImage* half_image;      // owned: the sheet at half resolution
    wxImage* quarter_image;   // owned: the sheet at quarter resolution
    rle_rgb_image* color_image;  // owned: the sheet at full resolution as a colour run image
    rle_mono_image* mono_image;  // owned: the sheet as a mono run image (half resolution when mono_half)
    uint8_t mono_half;        // mono_image holds the half-resolution copy
    int32_t width;            // full-resolution size in pixels, image orientation
    int32_t height;
    int32_t dpi;              // full-resolution DPI
};

// The value of view.regen_needed when only wheel notches within a burst
// asked for the regeneration: a quick frame may serve until the wheel rests.
#define VIEW_REGEN_QUICK 2

struct view {
    uint8_t regen_needed;     // the canvas bitmap must be regenerated before the next paint:
                              // 1 sharp, VIEW_REGEN_QUICK a quick frame may serve
    int32_t client_w;         // logical client size of the canvas
    int32_t client_h;
    int32_t phy_client_w;     // physical client size: truncated content_scale x logical size
    int32_t phy_client_h;
    double content_scale;     // physical pixels per logical unit, set by the owning frame
    sheet_xform xform;        // the sheet's geometry
    uint8_t sheet_just_set;   // a sheet was just put into the view; cleared when the zoom changes
    uint8_t offscreen;        // regenerate into offscreen_image, no busy cursor, no shortcuts
    uint8_t mono_output;      // dither the regenerated colour image to black and white
    int32_t sheet_index;      // index of the shown sheet in the loaded volume; -1 when none
    int32_t sheet_id;         // identity of the shown sheet; negative when not a project sheet
    int32_t sheet_rotation;   // the sheet's stored rotation, copied into xform.rotation on load
    char sheet_desc[400];     // sheet-setting code: the shown sheet's description
    sheet_images images;
    wxImage* offscreen_image; // owned: result of an offscreen regeneration
    wxBitmap* client_bmp;     // owned: the bitmap painted on the canvas
    int32_t client_bmp_x;     // position of client_bmp on the canvas
    int32_t client_bmp_y;
    // owned: client_bmp resampled once to the pixels of a paint surface whose
    // scale is not content_scale, so paints copy it instead of resampling
    // every time; released with client_bmp (image_drop_client_bitmap)
    wxBitmap* paint_bmp;
    const wxBitmap* paint_bmp_source; // the client bitmap paint_bmp was made from
    uint8_t large_display;    // the display is at least 3000 pixels wide (large corner controls)
    wxBitmap* magnifier_bmp;  // owned: the magnifier bitmap; null when the magnifier is off
    double status_zoom;       // zoom last written to the status bar; 0 when it shows nothing
    double fit_zoom;          // zoom at which the whole sheet fits the canvas, at most 1
    wxImage* zoom_min_image;  // owned shortcut: the sheet at fit_zoom without the vector layer
    wxImage* shortcut_low;    // owned shortcut: last image regenerated at a zoom below 0.39
    wxImage* shortcut_high;   // owned shortcut: last image at 0.39 or more (not fit_zoom)
    double shortcut_low_zoom;
    double shortcut_low_pan_x;
    double shortcut_low_pan_y;
    double shortcut_high_zoom;
    double shortcut_high_pan_x;
    double shortcut_high_pan_y;
    // owned: the last sharp frame of the canvas (sheet and measurement
    // layer) and its sheet pixels alone, the source of the quick frames of
    // a wheel burst; both null when none. Dropped with the shortcut slots.
    wxImage* sharp_frame;
    wxImage* sharp_sheet;
    double sharp_zoom;        // the zoom of sharp_frame
    double sharp_origin_x;    // the sheet point (view orientation) at its pixel (0, 0)
    double sharp_origin_y;
    // owned (malloc): sharp_frame's layer as one word a pixel for the quick
    // frames (quick_layer_words), made at the first quick frame; null until
    // then. Dropped with sharp_frame.
    uint32_t* sharp_words;

    // mouse handling: the drag state (window pixels)
    int32_t drag_x;
    int32_t drag_y;
    int32_t left_drag_pending;
    int32_t middle_drag_pending;
    int32_t right_drag_pending;

    // derived geometry, recomputed by image_update_geometry
    int32_t rot_image_w;      // sheet size in view orientation
    int32_t rot_image_h;
    double scaled_rot_w;      // rot_image_w x zoom
    double scaled_rot_h;
    double scaled_w;          // image_w x zoom (image orientation)
    double scaled_h;
    int32_t shown_w;          // canvas area covered by the sheet
    int32_t shown_h;
    int32_t shown_image_w;    // the shown size in image orientation
    int32_t shown_image_h;
    int32_t margin_x;         // offset of the sheet inside a larger canvas, else 0
    int32_t margin_y;
    uint8_t no_vectors;       // regeneration skips the vector layer and the shortcuts

    // sheet comparison
    rle_mono_image* compare_a;   // owned: the two sheets of a comparison
    rle_mono_image* compare_b;
    uint8_t compare_on;
    uint8_t compare_old_layer;
    uint8_t compare_new_layer;
    int32_t compare_new_sheet_id;
    int32_t compare_new_volume_id;
    int32_t compare_old_sheet_id;
    int32_t compare_old_volume_id;
};
