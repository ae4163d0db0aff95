// The text box on the canvas: its repaint rectangle, the caret's blink,
// and its two handles and their drags.
#include "ui/annot/store/annot_textbox.h"

#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/label_geometry.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_draw.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_kinds.h"

#include <algorithm>
#include <cstring>

// Repaints, blinks and drags the text box held in v->annot. A press must go through
// vector_annot__textbox_hit first: it records the held handle, the grab point and the box's
// starting position and width in the vector. Each motion then computes the box from those starting
// values and not from the previous step, so rounding does not add up over a long drag.
void vector_annot__draw_textbox(session_info* s, frame_info* f, view* w, vector* v, bool regen)
{
    if (!v || !w) return;
    const annot& a = v->annot;
    // The height is divided by the zoom further down, so a zoom of 0 or less is replaced by 1.
    const double zoom = w->xform.zoom > 0 ? w->xform.zoom : 1;
    const int pixels = rasterizer__font_pixels(w->xform.dpi, (int)a.font);
    const double text_h = a.text && a.text[0] ? rasterizer__text_height(zoom, a.text, pixels)
                                              : 2 * pixels * zoom;
    // Two font heights are added to the text, and an empty text counts as two more. With 20 font
    // pixels at zoom 0.5 that is 20 + 20 = 40 on screen, handed on as 80 sheet pixels.
    const double box_h = pixels * zoom * 2 + text_h;
    geom_point c1, c2;
    rasterizer__label_rect(&c1, &c2, a.rot, a.point, a.size, (int)(box_h / zoom));
    if (regen) vector_annot__mark_regen(s, w);
    if (s && s->touch_mode) {
        image__refresh_all(s, f, w, true);
        return;
    }
    geom_rect r;
    geom_rect_clear(&r);
    geom_rect_add_point(&r, annot_window_point(w, c1));
    geom_rect_add_point(&r, annot_window_point(w, c2));
    geom_rect_inflate(&r, 5);
    image__refresh_rect(s, f, w, &r, true);
}

void vector_annot__caret_blink(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v) return;
    v->caret_shown = !v->caret_shown;
    if (v->annot.type == ANNOT_TEXTBOX) vector_annot__draw_textbox(s, f, w, v, false);
}

bool vector_annot__textbox_hit(view* w, vector* v, geom_point pointer)
{
    if (!v) return false;
    // Cleared on each press, so one that misses both handles also ends an earlier grab.
    v->box_moving = v->box_sizing = 0;
    annot& a = v->annot;
    if (a.type != ANNOT_TEXTBOX || !w) return v->textbox_active;
    geom_point c1, c2;
    rasterizer__label_rect(&c1, &c2, a.rot, a.point, a.size, 0);
    const double scale = vector_edit__handle_scale(w->xform.zoom, w->xform.wide_lines != 0);
    const geom_rect first = vector_edit__handle_rect(scale, annot_window_point(w, c1));
    const geom_rect second = vector_edit__handle_rect(scale, annot_window_point(w, c2));
    // The second handle is tested first: where the two overlap on a narrow box, the press changes
    // the width.
    if (geom_point_in_rect(&second, pointer)) {
        v->box_sizing = 1;
        v->box_grab = c2;
    } else if (geom_point_in_rect(&first, pointer)) {
        v->box_moving = 1;
        v->box_grab = c1;
    } else {
        return v->textbox_active;
    }
    // Reached only with a handle held. The return value still tells whether typing is active; the
    // grab itself shows in box_moving and box_sizing.
    v->box_pointer = v->box_grab;
    v->box_anchor0 = a.point;
    v->box_width0 = a.size;
    return v->textbox_active;
}

void vector_annot__textbox_drag(session_info* s, frame_info* f, view* w, vector* v, geom_point p)
{
    if (!v || (!v->box_moving && !v->box_sizing)) return;
    annot& a = v->annot;
    const geom_point grab = v->box_grab, anchor = v->box_anchor0;
    v->box_pointer = p;
    if (v->box_moving) {
        a.point = geom_point{p.x - grab.x + anchor.x, p.y - grab.y + anchor.y};
    } else {
        const int rot = annot_view_rotation(w);
        // The growth in width, measured along the text's direction: rightwards for rotation 0,
        // leftwards for 2, down for 3 and up for 1.
        int t = rot == 0 ? p.x - grab.x : rot == 2 ? grab.x - p.x : rot == 3 ? p.y - grab.y : grab.y - p.y;
        // A width dragged to nothing or less would lose the box: it keeps
        // its least extent, and the far end stays where it is.
        const int least = vector_annot__min_box_extent(w);
        // With a starting width of 100 and a least extent of 66, a drag of -50 is held at -34.
        if (v->box_width0 + t < least) t = least - v->box_width0;
        a.size = v->box_width0 + t;
        a.point = anchor;
        // The point lies in the middle of the width, so it moves by half the growth. A box of 100
        // around x 300 spans 250 to 350; grown by 40 it is centred on 320 and spans 250 to 390.
        if (rot == 0) a.point.x = anchor.x + t / 2;
        else if (rot == 2) a.point.x = anchor.x - t / 2;
        else if (rot == 1) a.point.y = anchor.y - t / 2;
        else a.point.y = anchor.y + t / 2;
    }
    vector_annot__regen(s, f, w, false);
}
