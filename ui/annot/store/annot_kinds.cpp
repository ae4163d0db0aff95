// Type classes and shared helpers of the annotation core.
#include "ui/annot/store/annot_kinds.h"

#include "core/geom_mark_size.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_store.h"

// Sorts annotation type codes into the classes that decide how a release is handled, and gives the
// drawing and link code shared access to store, log path and view geometry. The polygon codes are
// a subset of the point-list codes, while the list, box, circle and stamp classes do not overlap.
bool annot_kind_point_list(int t)
{
    return t == 2 || t == 6 || t == 9 || t == 10 || t == 11 || t == 13;
}

bool annot_kind_box(int t)
{
    return t == 1 || t == 4 || t == 5 || t == 8 || t == 12 || t == 15;
}

bool annot_kind_circle(int t)
{
    return t == 3 || t == 7 || t == 14;
}

bool annot_kind_polygon(int t)
{
    return t == 2 || t == 6 || t == 10 || t == 13;
}

bool annot_kind_stamp(int t)
{
    return t == 16 || t == 17;
}

vector_saved* annot_store(const vector* v)
{
    return v ? meas_modify__current_store(v) : nullptr;
}

const char* annot_log(const session_info* s)
{
    return s ? s->log_path : nullptr;
}

int annot_view_rotation(const view* w)
{
    return w ? w->xform.rotation : 0;
}

int annot_view_dpi(const view* w)
{
    return geom_sheet_dpi(w ? w->xform.dpi : 0);
}

geom_point annot_window_point(const view* w, geom_point stored)
{
    // The point is turned into the view's orientation first, because the window conversion expects
    // a point as shown.
    return vector__to_window(w, vector__view_point(w, stored));
}
