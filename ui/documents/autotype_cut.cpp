// Cutting the two Auto-Type regions out of a sheet and preparing them for
// the OCR engine.
#include "ui/documents/autotype_images.h"

#include "core/geom_mark_size.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/image_flood.h"
#include "imaging/view_geometry.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"
#include "volume/volume_auto.h"

#include <memory>

namespace {

// Replaces `image` by `made` (a new image or null); an invalid or missing
// result leaves an invalid image.
void take(wxImage& image, wxImage* made)
{
    // The assignment shares wxImage's reference-counted pixels, so deleting `made` on return does
    // not take them from `image`.
    std::unique_ptr<wxImage> owned(made);
    image = owned && owned->IsOk() ? *owned : wxImage();
}

// The region's scale as the session keeps it: 0 or less counts as 1.
double region_scale(double scale)
{
    return scale > 0 ? scale : 1.0;
}

// Steps 6 on of the cutting, for one region image.
void prepare(wxImage& image, bool mono)
{
    if (!image.IsOk())
        return;
    // A mono sheet skips this step, but the threshold step runs for both kinds and is told which
    // one it has.
    if (!mono)
        volume_auto__binarize(image.GetData(), image.GetWidth(), image.GetHeight());
    autotype_threshold(image, mono);
    take(image, image_wx_add_border(image, 3, true));
    // Checked again because the border step may have left an invalid image, which has no pixel
    // data to pass on.
    if (image.IsOk())
        volume_auto__remove_specks(image.GetData(), image.GetWidth(), image.GetHeight());
}

bool quarter(int orientation)
{
    return orientation == 1 || orientation == 3;
}

// Hollow-character fill, unslanting and narrowing of one prepared image.
void finish(wxImage& image, bool fill, bool italic, bool narrow, int orientation)
{
    if (!image.IsOk())
        return;
    if (fill)
        image_flood_fill_margin(image.GetData(), image.GetWidth(), image.GetHeight());
    if (italic)
        image = autotype_unslant_image(image, quarter(orientation));
    // For orientations 1 and 3 the 0.8 moves to the other axis, so that the narrowing follows the
    // turned text.
    if (narrow)
        image = quarter(orientation) ? autotype_stretch_image(image, 1.0, 0.8)
                                     : autotype_stretch_image(image, 0.8, 1.0);
}

} // namespace

void get_autotype_images(session_info* s, frame_info* f, view* v, sheet_images* images,
                         vector* vec, const double num_offset[2], const double desc_offset[2],
                         wxImage* num_image, wxImage* desc_image)
{
    const int dpi = geom_sheet_dpi((unsigned)(images->dpi > 0 ? images->dpi : 0));
    *num_image = autotype_white_image(5, 5);
    *desc_image = autotype_white_image(5, 5);
    // Leaves both outputs as the small white images set above, without the border and the other
    // preparation steps.
    if (!image_is_loaded(images)) {
        report__log(s->log_path, "volume_wx", __LINE__, REPORT_TRACE,
                    "get_autotype_images called, error, image not loaded", nullptr);
        return;
    }
    const bool mono = images->is_mono != 0;
    report__log(s->log_path, "volume_wx", __LINE__, REPORT_TRACE,
                mono ? "get_autotype_images called, is_mono = 1"
                     : "get_autotype_images called, is_mono = 0",
                nullptr);
    const double* offsets[2] = {num_offset, desc_offset};
    wxImage* outs[2] = {num_image, desc_image};
    for (int region = 1; region <= 2; ++region) {
        // Offsets times dots per inch give pixels, so the offsets are in inches. The cast drops
        // the fraction: 0.333 at 200 dpi is 66.6 and becomes 66.
        const double pixels[2] = {(double)(int)(offsets[region - 1][0] * dpi),
                                  (double)(int)(offsets[region - 1][1] * dpi)};
        geom_rect r;
        // A region without a rectangle keeps its white image, which still goes through the steps
        // after the loop; the other region is not affected.
        if (!volume_auto__region_rect(vec, images->width, images->height, pixels, region, &r))
            continue;
        wxImage cut = image_render_rect(s, f, v, vec, images, r, 1.0, false);
        if (cut.IsOk())
            *outs[region - 1] = cut;
    }
    prepare(*num_image, mono);
    prepare(*desc_image, mono);

    // Tests the sheet's own dpi field, not the `dpi` computed above, so an unset value of 0 also
    // gets the factor 1.5.
    const double k = images->dpi <= 296 ? 1.5 : 1.0;
    const double gs = region_scale(s->num_scale) * k, ds = region_scale(s->desc_scale) * k;
    // Images are only ever shrunk here. With k = 1.5 a session scale of 0.5 gives 0.75 and is
    // applied, while 0.7 gives 1.05 and leaves the size alone.
    if (gs < 0.97 && num_image->IsOk()) {
        const double area = (double)num_image->GetWidth() * num_image->GetHeight();
        // The share of black pixels picks the way of shrinking. A 100 x 50 image has 5000 pixels,
        // so from 1000 black ones on its strokes are closed first and it is stretched instead of
        // scaled.
        const double share = volume_auto__count_black(num_image->GetWidth(),
                                                      num_image->GetHeight(),
                                                      num_image->GetData()) / area;
        if (share >= 0.2) {
            take(*num_image, image_wx_close_strokes(*num_image, false, 1));
            *num_image = autotype_stretch_image(*num_image, gs, gs);
        } else {
            *num_image = autotype_scale_image(*num_image, gs);
        }
    }
    // The description is scaled the same way whatever its share of black.
    if (ds < 0.97)
        *desc_image = autotype_scale_image(*desc_image, ds);
    // Runs after the scaling, so the fill, unslanting and narrowing work on the final scale. Fill,
    // italic and orientation are set for each region, while the narrowing switch is shared.
    finish(*num_image, s->autotype_fill_num, s->autotype_italic_num, s->autotype_narrow,
           s->num_orientation);
    finish(*desc_image, s->autotype_fill_desc, s->autotype_italic_desc, s->autotype_narrow,
           s->desc_orientation);
}
