// Auto-adjust: the regions follow a title block that sits a little
// differently on each sheet, moved by the difference of that sheet's
// margin from the margin of the sheet they were drawn on; and the results
// that hold each sheet's offsets and region images.
#include "volume/volume_auto.h"

#include "core/bridge_autotype_margins.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "imaging/wx/image_wx.h"
#include "volume/loaded_sheets.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Aligns each sheet's regions with a reference margin. autoadjust_setup measures the sheet in view
// and stores its margin in the session; automove then measures another sheet, turns the difference
// into an offset and writes it to that sheet's entry in autotype_results. Setup must therefore
// succeed before automove gives meaningful offsets, and the results array must already exist.
// volume_auto__free_results ends the life of that array and its images.
void trace(const session_info* s, int line, const char* message)
{
    report__log(s->log_path, "volume_auto", line, REPORT_TRACE, message, nullptr);
}

} // namespace

bool autoadjust_setup(session_info* s, frame_info* f, view* v, vector* vec)
{
    char line[80];
    snprintf(line, sizeof line, "autoadjust_setup: detecting margin for sheet %d",
             v->sheet_index + 1);
    trace(s, __LINE__, line);
    double margin[2] = {0, 0};
    bool ok = autotype_measure_margins(s, f, v, vec, v->xform.rotation, &v->images, margin);
    // The reference is overwritten even when measuring failed, so callers must go by the return
    // value before using it.
    s->reference_margin[0] = margin[0];
    s->reference_margin[1] = margin[1];
    return ok;
}

bool automove(session_info* s, frame_info* f, view* v, vector* vec, int sheet, int result,
              bool one_region, sheet_images* images)
{
    char line[80];
    snprintf(line, sizeof line, "automove: detecting margin for sheet %d", sheet + 1);
    trace(s, __LINE__, line);
    int count = 0;
    const sheet_record* sheets = volume_sheet__loaded_sheets(s, f, &count);
    if (!sheets || sheet < 0 || sheet >= count || !s->autotype_results || result < 0 ||
        result >= s->autotype_result_count)
        return false;
    const int rotation = sheets[sheet].rotation;
    double margin[2] = {0, 0};
    if (!autotype_measure_margins(s, f, v, vec, rotation, images, margin))
        return false;
    double offset[2];
    // At rotation 0, a reference of (1.0, 0.5) and a margin of (1.2, 0.4) give (-0.2, 0.1); at
    // rotation 1 they give (0.1, 0.2). A rotation outside 0 to 3 leaves the stored offsets as they
    // were and still counts as success.
    if (!volume_auto__margin_offset(rotation, s->reference_margin, margin, offset))
        return true;
    autotype_result* r = &s->autotype_results[result];
    // With one_region set and autotype_move_both clear, autotype_desc_selected picks the single
    // offset to change; otherwise both pairs get the same offset.
    const bool only_one = one_region && !s->autotype_move_both;
    if (!only_one || !s->autotype_desc_selected) {
        r->num_offset[0] = offset[0];
        r->num_offset[1] = offset[1];
    }
    if (!only_one || s->autotype_desc_selected) {
        r->desc_offset[0] = offset[0];
        r->desc_offset[1] = offset[1];
    }
    return true;
}

void volume_auto__free_results(session_info* s)
{
    trace(s, __LINE__, "volume_auto__free_results called");
    // The results own their images, so these go before the array that points to them.
    for (int i = 0; s->autotype_results && i < s->autotype_result_count; ++i) {
        image_wx_delete(s->autotype_results[i].num_image);
        image_wx_delete(s->autotype_results[i].desc_image);
    }
    free(s->autotype_results);
    // Clearing pointer and count together makes a second call harmless and lets automove refuse to
    // write.
    s->autotype_results = nullptr;
    s->autotype_result_count = 0;
}
