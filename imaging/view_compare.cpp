// The sheet comparison's layers and the overlay they make.
#include "imaging/view_compare.h"

#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/bridge_toolkit_image.h"
#include "imaging/rle_convert.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/view_change.h"

#include <cstdlib>

namespace {

// The phase shown before the running comparison (one view compares).
int saved_phase = -1;

// Taking the pointer by reference nulls the view's own field, so a later call on it does nothing.
void free_mono(rle_mono_image*& image)
{
    if (image) {
        rle_mono_image_free(image);
        free(image);
        image = nullptr;
    }
}

} // namespace

rle_mono_image* view_take_mono_image(view* v)
{
    sheet_images& images = v->images;
    toolkit_image_destroy(images.half_image);
    toolkit_image_destroy(images.quarter_image);
    images.half_image = images.quarter_image = nullptr;
    images.half_path[0] = 0;
    images.quarter_path[0] = 0;
    image_clear_shortcuts(nullptr, v);
    if (images.mono_image) {
        // Ownership moves to the caller without a copy; clearing the field keeps the view from
        // freeing the image too.
        rle_mono_image* taken = images.mono_image;
        images.mono_image = nullptr;
        return taken;
    }
    if (!images.color_image)
        return nullptr;
    rle_mono_image* taken = rle_mono_image_from_rgb(images.color_image);
    rle_rgb_image_free(images.color_image);
    free(images.color_image);
    images.color_image = nullptr;
    return taken;
}

// The new layers must not be ones the view already holds, since those are freed first.
bool view_compare_start(view* v, vector* vec, rle_mono_image* old_layer,
                        rle_mono_image* new_layer)
{
    free_mono(v->compare_a);
    free_mono(v->compare_b);
    v->compare_a = old_layer;
    v->compare_b = new_layer;
    // The layers are stored before this test because image_rebuild_color reads them from the view;
    // a size mismatch returns before the colour image is touched.
    if (!old_layer || !new_layer || old_layer->width != new_layer->width ||
        old_layer->height != new_layer->height || !image_rebuild_color(v))
        return false;
    v->images.is_mono = 0;
    v->regen_needed = 1;
    // A restart while the overlay shows finds the phase already -1: started at phase 3, then
    // started again, saved_phase stays 3.
    if (!v->compare_on)
        saved_phase = vec->current_phase;
    v->compare_on = 1;
    vec->current_phase = -1;
    vec->compare_mode = 1;
    return true;
}

void view_compare_end(view* v, vector* vec)
{
    // A failed start can leave layers held with compare_on at 0, so they are tested too.
    if (!v->compare_on && !v->compare_a && !v->compare_b)
        return;
    free_mono(v->compare_a);
    free_mono(v->compare_b);
    v->compare_new_sheet_id = v->compare_new_volume_id = -1;
    v->compare_old_sheet_id = v->compare_old_volume_id = -1;
    // Without a shown overlay saved_phase is not this comparison's, so the current phase is left
    // alone.
    if (v->compare_on && vec) {
        vec->current_phase = saved_phase;
        vec->compare_mode = 0;
    }
    v->compare_on = 0;
    v->regen_needed = 1;
}
