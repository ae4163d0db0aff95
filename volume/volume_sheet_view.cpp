// The view helpers of sheet loading: the DPI check against the stored
// scale, the sheet information of the status bar, and small view fields.
#include "volume/volume_sheet_set.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>

// Reconciles the image in the view with the scale stored for its sheet, and reports the image's
// size in the status bar. The work rests on the view's transform, whose DPI is cut to a whole
// number before it is compared, shown or divided by. Matching values only have their scale made
// sure of, while differing ones first need the user's Yes and a rescale of the sheet's
// measurements. Any other answer, or a failed rescale, gives false, on which volume_sheet__set
// stops with 0.
bool volume_sheet__check_dpi(session_info* session, frame_info* frame, view* v, vector* vec)
{
    int dpi = (int)v->xform.dpi;
    if (meas_modify__check_dpi(vec, v->sheet_id, v->xform.image_w, v->xform.image_h, dpi,
                               session->log_path))
        return meas_modify__ensure_scale(vec, v->sheet_id, dpi) != 0;
    int stored = -1;
    vector_saved__scale_dpi(meas_modify__current_store(vec), v->sheet_id, &stored, nullptr,
                            nullptr);
    char question[200];
    snprintf(question, sizeof question,
             "Error: DPI found in image is not the same as what was detected before.\n\n"
             "Before: %d, now %d\n\nFix?",
             stored, dpi);
    wxWindow* parent = bridge_frame_window(frame->window);
    if (MessageBox_replace(question, "Kendavor Image", MB_YES_NO, parent) != MB_YES)
        return false;
    if (!meas_modify__rescale_sheet(vec, v->sheet_id, stored, dpi, v->xform.image_w,
                                    v->xform.image_h)) {
        MessageBox_replace("Fail", "Kendavor Image", MB_OK | MB_ICON_EXCLAMATION, parent);
        return false;
    }
    MessageBox_replace("Success", "Kendavor Image", MB_OK | MB_ICON_INFORMATION, parent);
    return meas_modify__ensure_scale(vec, v->sheet_id, dpi) != 0;
}

bool volume_sheet__check_dpi_if_measuring(session_info* session, frame_info* frame, view* v,
                                          vector* vec)
{
    // Without a current store there is no stored scale to compare, so the caller may go on.
    if (!meas_modify__current_store(vec))
        return true;
    return volume_sheet__check_dpi(session, frame, v, vec);
}

void volume_sheet__show_sheet_info(frame_info* frame, view* v, vector* vec)
{
    if (!frame || !frame->window)
        return;
    char text[201] = "";
    double w = v->xform.image_w;
    double h = v->xform.image_h;
    int dpi = (int)v->xform.dpi;
    if (w > 0 && h > 0) {
        // A DPI below 2 is taken as no usable resolution: 4000 x 3000 pixels then read 12.0
        // Megapixels.
        if (dpi < 2) {
            snprintf(text, sizeof text, "%.1f Megapixels", w * h / 1000000.0);
        } else {
            // The smaller side comes first whatever the orientation: 10800 x 7200 pixels at 300
            // dpi read 24.0 x 36.0 Inches.
            double a = w / dpi, b = h / dpi;
            double small = a < b ? a : b, large = a < b ? b : a;
            if (vec && vec->unit_system == 2)
                snprintf(text, sizeof text, "%.1f x %.1f CM", small * 2.54, large * 2.54);
            else
                snprintf(text, sizeof text, "%.1f x %.1f Inches,  %d dpi", small, large, dpi);
        }
    }
    // An image without a width or height sends the empty text.
    bridge_status_text(frame->window, 2, text);
}

int volume_sheet__clear_view_sheet(view* v)
{
    v->sheet_index = -1;
    v->sheet_id = 0;
    v->sheet_desc[0] = 0;
    v->images.set_source[0] = 0;
    return -1;
}

double volume_sheet__width_inches(const view* v)
{
    int dpi = (int)v->xform.dpi;
    // 3000 pixels give 10 inches at 300 dpi, and 20 at the fallback of 150.
    return (double)v->xform.image_w / (dpi < 2 ? 150 : dpi);
}
