// The rasterizer's entry point: one measurement or one annotation into a
// fill set, with the selection list looked up per shape.
#include "imaging/rasterizer_parts.h"

// Checks the input, packs the flags into one raster_call and hands it to the measurement or
// annotation painter, the measurement winning when both are given. It returns 0 without painting
// when the set or both items are missing, or when a positive selection count comes without a list.
int rasterizer__rast_vector_set(const char* log_path, const measure* m, const annot* a,
                                bool in_progress, const symbol_def* symbol, bool solid,
                                bool super, int measure_index, const select_pair* selection,
                                int selection_count, fill_set* set)
{
    report__log(log_path, "rasterizer", __LINE__, 1, "rasterizer__rast_vector_set", nullptr);
    if (!set || (!m && !a) || (selection_count > 0 && !selection))
        return 0;
    // A count of 0 or less turns the list into null, which makes the painters use the item's own
    // colours.
    const raster_call call{log_path, in_progress, symbol, solid, super, measure_index,
                           selection_count > 0 ? selection : nullptr, selection_count, set->xform};
    if (m)
        rasterizer__draw_measure(m, &call, set);
    else
        rasterizer__draw_annot(a, &call, set);
    report__log(log_path, "rasterizer", __LINE__, 1, "rasterizer__rast_vector_set", nullptr);
    return 1;
}

// Both the measurement index and the shape's start must match.
bool rasterizer__point_in_list(const select_pair* list, int count, int measure_index,
                               int shape_start)
{
    for (int i = 0; list && i < count; i++)
        if (list[i].measure_index == measure_index && list[i].shape_start == shape_start)
            return true;
    return false;
}
