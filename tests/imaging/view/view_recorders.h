// Recording doubles of what the sheet view calls in the measuring engine,
// the tools and the annotations, and a harness for the view tests: a
// session with its own trace log at the lowest level, and log assertions.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

#include <string>
#include <vector>

class wxImage;

struct view_calls {
    int view_changed = 0;       // vector__view_changed
    int ruler_forgotten = 0;    // vector_ruler__forget_end
    int preview_closed = 0;     // vector_annot_aux__preview_close
    std::vector<geom_point> warps;  // mouse_warp points (physical)
    int rasterized = 0;         // rasterize__vectors calls
    bool last_render_other = false;
    geom_point last_offset{0, 0};
    sheet_xform last_xform{};
    // When set, rasterize__vectors paints one red pixel at the image's
    // origin, so a test can see whether the layer reached a shortcut slot.
    bool paint_marker = false;
    // When its width is above 0, rasterize__vectors also fills this sheet
    // rectangle (view orientation) with (0, 0, 255), mapped as the real
    // layer maps it: image pixel = (sheet point + offset) x zoom.
    geom_rect paint_box{0, 0, 0, 0};
};

// The calls recorded since the last view_calls_reset.
view_calls& recorded_view_calls();
void view_calls_reset();

// A zeroed session, frame, view and measuring state with a trace log of
// its own at the lowest report level.
struct view_harness {
    session_info s;
    frame_info f;
    view v;
    vector vec;
    std::string log_path;

    view_harness();
    ~view_harness();
    // The trace log written so far.
    std::string log() const;
    // How often `line` occurs in the trace log; the log is then emptied.
    int count_and_clear(const std::string& line);
    void clear_log();
};

// Gives the harness's view a mono sheet of `w` x `h` pixels (no rows
// stored: enough for geometry) at `dpi`, the client size and zoom 0.
void view_give_blank_sheet(view_harness* h, int w, int height, int client_w, int client_h);

// Sets the harness's zoom and pan (pan as a fraction of the sheet) and
// derives the geometry and the fit zoom from them.
void view_set_zoom(view_harness& h, double zoom, double px = 0.5, double py = 0.5);

// Requests made of the sheet-image thread, and what its takes hand over.
struct speed_calls {
    int clears = 0;
    std::vector<std::string> requests;  // "path scale kind copy_path"
    std::vector<std::string> takes;     // "image path" or "raster path"
    wxImage* next_image = nullptr;      // handed over by the next image take
};
speed_calls& recorded_speed_calls();
