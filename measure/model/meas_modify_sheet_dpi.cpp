// The DPI check of a sheet and the conversion of its measurements when its
// image turns out to have another DPI than the one they were taken at.
#include "measure/model/meas_modify_scale.h"

#include "core/report_log.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"

#include <cstdio>
#include <cstdlib>

int meas_modify__check_dpi(vector* v, int sheet_id, int w, int h, int fresh, const char* log_path)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store) {
        if (log_path)
            report__log(log_path, __FILE__, __LINE__, REPORT_TRACE,
                        "meas_modify__check_dpi: ! vector_saved", nullptr);
        return 0;
    }
    for (int i = 0; i < store->scale_count; i++) {
        sheet_scale* scale = &store->scales[i];
        if (scale->sheet_id != sheet_id) continue;
        if (scale->dpi > 1 && abs(scale->dpi - fresh) > 10) {
            if (log_path) {
                char line[96];
                snprintf(line, sizeof line, "meas_modify__check_dpi: stored dpi %d, fresh dpi = %d",
                         scale->dpi, fresh);
                report__log(log_path, __FILE__, __LINE__, REPORT_TRACE, line, nullptr);
            }
            return 0;
        }
        if (scale->w == 0 && scale->h == 0) {
            scale->w = w;
            scale->h = h;
        }
    }
    return 1;
}

// Multiplies the coordinates of every entry that is a point (x of 0 or
// more) by r, truncating toward zero; markers and run ends stay.
static void scale_points(geom_point* points, int count, double r)
{
    if (!points) return;
    for (int i = 0; i < count; i++) {
        if (points[i].x < 0) continue;
        points[i].x = (int)(points[i].x * r);
        points[i].y = (int)(points[i].y * r);
    }
}

int meas_modify__rescale_sheet(vector* v, int sheet_id, int old_dpi, int new_dpi, int w, int h)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || old_dpi < 75 || new_dpi < 75 || store->scale_count <= 0) return 0;
    sheet_scale* scale = meas_modify__sheet_scale(store, sheet_id);
    if (!scale || scale->dpi != old_dpi) return 0;
    scale->dpi = new_dpi;
    scale->w = w;
    scale->h = h;

    const double r = (double)new_dpi / (double)old_dpi;
    for (int g = 0; g < store->group_count; g++)
        if (store->groups[g].sheet_id == sheet_id) store->groups[g].line_width *= r;
    // Points, deductions and annotations must stay in one coordinate
    // system, or deductions would cut the wrong part of their shapes.
    for (int i = 0; i < store->measure_count; i++) {
        saved_measure* m = &store->measurements[i];
        if (m->sheet_id != sheet_id) continue;
        m->line_thickness *= r;
        m->symbol_size *= r;
        scale_points(m->points, m->point_count, r);
        scale_points(m->deduct_rects, m->deduct_rect_count, r);
        scale_points(m->deduct_polys, m->deduct_poly_count, r);
        mea_read__calculate_measure(m);
    }
    for (int i = 0; i < store->annotation_count; i++) {
        saved_annot* a = &store->annotations[i];
        if (a->sheet_id != sheet_id) continue;
        scale_points(&a->point, 1, r);
        scale_points(a->points, a->point_count, r);
    }
    return 1;
}
