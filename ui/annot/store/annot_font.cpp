// Laying a text box's text out again after its font size changed. Kept
// apart from the handles: only the window's font control needs the text
// layout of the toolkit side.
#include "ui/annot/store/annot_textbox.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/bridge_text_draw.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_kinds.h"

#include <cstring>

void vector_annot_aux__font_size_changed(session_info* s, frame_info* f, view* w, vector* v, annot* a)
{
    if (!v || !a || !annot_store(v)) return;
    if (a->text && a->text[0]) {
        const size_t capacity = a->text_capacity > 0 ? (size_t)a->text_capacity : strlen(a->text) + 1;
        const unsigned int dpi = w ? (unsigned int)annot_view_dpi(w) : 150;
        const double zoom = w && w->xform.zoom > 0 ? w->xform.zoom : 1;
        rasterize__draw_text(zoom * 2, a->text, capacity, (int)(dpi / 72.0 * a->font), a->point, a->rot,
                             a->size, nullptr, a->color, nullptr, 0, 0, false);
        // The new layout has its own marks: count them again and keep the
        // caret inside the text, or every later key would be refused.
        int marks = 0;
        const int len = (int)strlen(a->text);
        for (int i = 0; i < len; i++)
            if (a->text[i] == '\v') marks++;
        a->soft_break_count = marks;
        if (a->caret > len - marks) a->caret = len - marks;
    }
    vector_annot__regen(s, f, w, false);
}
