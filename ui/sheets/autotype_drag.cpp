// Adjusting the Auto-Type regions row by row: dragging a row's preview
// shifts that region on its sheet (and by option the other region and the
// rows below), after which the rows are cut and read again.
#include "ui/sheets/autotype.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/geom_mark_size.h"
#include "imaging/rle_mono_image.h"
#include "imaging/wx/image_wx.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/autotype_core_calls.h"
#include "volume/volume_auto.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/statbmp.h>

namespace {

// The line number is a parameter because __LINE__ written in here would name this helper instead
// of the place that logs.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

// The result points into the row's record, not at a copy, so writing through it would move the
// region. A region other than 1 is treated as the number.
double* region_offset(autotype_result* r, int region)
{
    return region == 1 ? r->desc_offset : r->num_offset;
}

// The dragged region's new offset for `row` from the pointer at (x, y);
// false for a row without a filled result (nothing to move, no DPI).
bool drag_offset(KendavorFrame* frame, int region, int row, int x, int y, double out[2])
{
    session_info* s = &frame->session_info;
    // This test has to come before the indexing below: it is what shows that autotype_results is
    // allocated and that row - 1 lies inside it.
    if (!autotype_row_filled(frame, row))
        return false;
    autotype_dialog_state& st = autotype_state();
    const autotype_row_result& r = st.rows[row - 1];
    // The pointer's travel since the press is passed, not its position: pressed at (40, 10) and
    // now at (55, 8) gives (15, -2). The travel is added to the stored offset, which
    // autotype_mouse_move leaves alone, so successive moves do not pile up.
    return autotype_drag_offset(region_offset(&s->autotype_results[row - 1], region),
                                x - st.drag_start[0], y - st.drag_start[1],
                                region == 1 ? s->desc_orientation : s->num_orientation,
                                region == 1 ? r.desc_preview_scale : r.num_preview_scale,
                                region == 1 ? s->desc_scale : s->num_scale, r.dpi, out);
}

// Cuts both regions from the drag's own sheet at the given offsets and puts them into the row's
// two previews. The crops and offsets in autotype_results stay as they were and nothing is read by
// the engine, so a drag can be dropped without undoing anything.
void show_live(KendavorFrame* frame, int row, const double num_offset[2],
               const double desc_offset[2])
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    wxImage num, desc;
    get_autotype_images(s, &frame->frame_info, &frame->view, &st.drag_image, &frame->vector,
                        num_offset, desc_offset, &num, &desc);
    autotype_row_result& r = st.rows[row - 1];
    wxWindow* d = frame->DLG_AutoType;
    double k = 0;
    wxImage preview = autotype_make_preview(st.row_num_width, st.row_height, &num,
                                            s->num_orientation, &k);
    // drag_offset turns the next pointer position into an offset with this scale, so it has to
    // belong to the preview now on screen.
    r.num_preview_scale = k;
    if (auto* b = ui_control<wxStaticBitmap>(d, ("at_num_" + std::to_string(row)).c_str()))
        b->SetBitmap(wxBitmap(preview));
    // Cleared so that the number's scale cannot pass for the description's.
    k = 0;
    preview = autotype_make_preview(st.row_desc_width, st.row_height,
                                    s->autotype_skip_desc ? nullptr : &desc, s->desc_orientation,
                                    &k);
    // With the description skipped the preview is made from no crop, and scale 0 records that
    // there is none.
    r.desc_preview_scale = s->autotype_skip_desc ? 0 : k;
    if (auto* b = ui_control<wxStaticBitmap>(d, ("at_desc_" + std::to_string(row)).c_str()))
        b->SetBitmap(wxBitmap(preview));
}

// `drag_image` becomes a copy of the row's cached mono sheet: the drag
// works on its own copy, the cached sheet stays the page's. When the copy
// fails `drag_image` is left as it was.
void drag_from_cached(const sheet_images* cached)
{
    autotype_dialog_state& st = autotype_state();
    // Zeroed memory gives rle_mono_image_copy an empty image to fill.
    auto* copy = (rle_mono_image*)calloc(1, sizeof(rle_mono_image));
    if (!copy || !rle_mono_image_copy(copy, cached->mono_image)) {
        free(copy);
        return;
    }
    // The old sheet goes once the copy has succeeded, which is what keeps it intact on failure.
    // The call also zeroes the struct, so fields not set below, such as color_image and mono_half,
    // are empty.
    autotype_free_images(&st.drag_image);
    // drag_image owns the copy from here on and the next autotype_free_images on it releases it.
    st.drag_image.mono_image = copy;
    st.drag_image.is_mono = 1;
    st.drag_image.width = cached->width;
    st.drag_image.height = cached->height;
    st.drag_image.dpi = cached->dpi;
    st.drag_image.image_kind = cached->image_kind;
}

} // namespace

// Starts a drag: notes the row and the press point, then puts the row's sheet into drag_image for
// autotype_mouse_move to cut from. No offset changes until the button is released.
void autotype_mouse_down(KendavorFrame* frame, int region, int row, int x, int y)
{
    if (!autotype_row_exists(frame, row))
        return;
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    // A row whose fill did not get this far has nothing to drag.
    if (!autotype_row_filled(frame, row))
        return;
    // Rows count from 1, so 0 in drag_row means that no drag is running. The move and release
    // handlers compare their own row with it.
    st.drag_row = row;
    s->autotype_desc_selected = region == 1;
    st.drag_start[0] = x;
    st.drag_start[1] = y;
    sheet_images* cached = &st.row_images[row - 1];
    if (cached->mono_image) {
        drag_from_cached(cached);
        return;
    }
    // A completed drag leaves its sheet in drag_image, so that one is released before another
    // takes its place.
    autotype_free_images(&st.drag_image);
    sheet_images loaded;
    sheet_images* images = autotype_row_image(frame, row, &loaded, frame->DLG_AutoType);
    // The struct copy hands the image pointers to drag_image, so `loaded` must not be freed here.
    // A failed load returns null and matches neither branch.
    if (images == &loaded)
        st.drag_image = loaded;
    else if (images == cached)
        drag_from_cached(cached);   // the load went into the row cache (row 1's first drag)
}

// Shows where the region would land if the button were released now. The new offset lives in a
// local array and is not stored; autotype_mouse_up works it out again from the release point.
void autotype_mouse_move(KendavorFrame* frame, int region, int row, int x, int y)
{
    if (!autotype_row_exists(frame, row))
        return;
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    // Moving the pointer over a preview with no button pressed also ends up here, with drag_row 0,
    // and so releases the sheet that a completed drag left behind.
    if (st.drag_row != row) {
        st.drag_row = 0;
        autotype_free_images(&st.drag_image);
        return;
    }
    double offset[2];
    if (!drag_offset(frame, region, row, x, y, offset))
        return;
    const autotype_result* r = &s->autotype_results[row - 1];
    // With autotype_move_both the dragged region's new offset serves both regions. Otherwise the
    // other one is drawn at its stored offset: dragging the number gives num = offset and desc =
    // r->desc_offset.
    const bool pairs = s->autotype_move_both != 0;
    const double* num = pairs || region == 0 ? offset : r->num_offset;
    const double* desc = pairs || region == 1 ? offset : r->desc_offset;
    show_live(frame, row, num, desc);
}

// Ends the drag and makes it count: autotype_redo_rows stores the offsets and reads the rows
// again, then the carry is kept for the pages filled later.
void autotype_mouse_up(KendavorFrame* frame, int region, int row, int x, int y)
{
    if (!autotype_row_exists(frame, row))
        return;
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    // Kept in a local because drag_row is cleared before the work starts.
    const int dragged = st.drag_row;
    // A release on another row, or without a press, cancels: no offset or carry is touched and the
    // sheet is let go.
    if (dragged == 0 || dragged != row) {
        st.drag_row = 0;
        autotype_free_images(&st.drag_image);
        return;
    }
    st.drag_row = 0;
    double offset[2];
    if (!drag_offset(frame, region, row, x, y, offset))
        return;
    // The next pages start from the corrected place: the offset itself, or
    // with Auto Adjust the shift against the margin, which each of their
    // sheets adds to its own margin.
    double carry[2] = {offset[0], offset[1]};
    autotype_redo_rows(frame, row, true, region, offset, carry);
    // A region that did not move keeps its earlier carry. fill_detection_row and fill_regular_rows
    // apply these values when they place the regions of a new page.
    if (s->autotype_move_both || region == 0)
        memcpy(s->autotype_num_carry, carry, sizeof s->autotype_num_carry);
    if (s->autotype_move_both || region == 1)
        memcpy(s->autotype_desc_carry, carry, sizeof s->autotype_desc_carry);
}

// Works in two passes. The loop places and cuts the regions of first_row and the rows below; then
// the engine reads the numbers in one run and the descriptions in another, and the readings go
// back to their rows. `region` matters only while autotype_move_both is off, and `carry` may be
// null.
void autotype_redo_rows(KendavorFrame* frame, int first_row, bool after_drag, int region,
                        const double offset[2], double carry[2])
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    // nums, descs and rows run in parallel: entry n of each belongs to the row rows[n]. With
    // first_row 3, entry 0 is row 3.
    autotype_ocr_entry nums[AUTOTYPE_ROWS] = {}, descs[AUTOTYPE_ROWS] = {};
    int rows[AUTOTYPE_ROWS];
    int count = 0;
    double shift[2] = {offset[0], offset[1]};
    const bool pairs = s->autotype_move_both != 0;
    // Filled rows have no gaps, so the first unfilled one ends the work: with 5 results and
    // first_row 3, rows 3, 4 and 5 are redone.
    for (int row = first_row; row <= AUTOTYPE_ROWS && autotype_row_filled(frame, row); row++) {
        sheet_images loaded;
        sheet_images* images = autotype_row_image(frame, row, &loaded, frame->DLG_AutoType);
        if (!images)
            return;
        autotype_result* r = &s->autotype_results[row - 1];
        if (s->autotype_auto_adjust) {
            // Runs before the offsets are read below, because the shift is measured against what
            // it leaves in r.
            automove(s, &frame->frame_info, &frame->view, &frame->vector,
                     autotype_row_sheet(frame, row), row - 1, after_drag && !pairs, images);
            // The shift is settled on the dragged row and reused for the rows below. If that row's
            // region stands at 0.50 and was dropped at 0.62, the shift is 0.12: the row lands on
            // 0.62, and a following row standing at 0.40 goes to 0.52.
            if (after_drag && row == first_row) {
                const double* moved = region_offset(r, region);
                shift[0] = offset[0] - moved[0];
                shift[1] = offset[1] - moved[1];
                if (carry) {
                    carry[0] = shift[0];
                    carry[1] = shift[1];
                }
            }
            // Index 0 and 1 are the two coordinates of one offset. With pairs on, both regions
            // take the same shift and keep their distance from each other.
            for (int k = 0; k < 2; k++) {
                if (pairs || region == 0)
                    r->num_offset[k] += shift[k];
                if (pairs || region == 1)
                    r->desc_offset[k] += shift[k];
            }
        } else {
            // Without Auto Adjust there is no margin to measure from, so each redone row takes the
            // very same offset.
            if (pairs || region == 0)
                memcpy(r->num_offset, offset, sizeof r->num_offset);
            if (pairs || region == 1)
                memcpy(r->desc_offset, offset, sizeof r->desc_offset);
        }
        // The number's pair comes first and the description's second, the order in which they are
        // copied back below.
        double offsets[4] = {r->num_offset[0], r->num_offset[1], r->desc_offset[0],
                             r->desc_offset[1]};
        volume_auto__region_rects(&frame->vector, images->width, images->height, offsets,
                                  geom_sheet_dpi((unsigned)(images->dpi > 0 ? images->dpi : 0)));
        // Stored before the cut, so that the offsets on record are those the crops were made with
        // and a later drag starts from what is on screen.
        memcpy(r->num_offset, offsets, sizeof r->num_offset);
        memcpy(r->desc_offset, offsets + 2, sizeof r->desc_offset);
        wxImage num, desc;
        get_autotype_images(s, &frame->frame_info, &frame->view, images, &frame->vector,
                            r->num_offset, r->desc_offset, &num, &desc);
        // The row owns its crops, so the old ones go before the pointers are overwritten.
        image_wx_delete(r->num_image);
        image_wx_delete(r->desc_image);
        r->num_image = new wxImage(num);
        r->desc_image = new wxImage(desc);
        // The entries borrow the row's crops, which therefore have to stay alive until both engine
        // runs are over.
        nums[count] = autotype_ocr_entry{r->num_image, images->dpi, 1, {}};
        descs[count] = autotype_ocr_entry{r->desc_image, images->dpi, 1, {}};
        rows[count++] = row;
        // A sheet from the row cache stays there for the next drag; one that was loaded for this
        // row alone is released now that its crops exist.
        if (images == &loaded)
            autotype_free_images(&loaded);
        // With drag_following off a drag redoes just its own row. A call with after_drag false
        // goes on down the page in any case.
        if (after_drag && !st.drag_following)
            break;
    }
    if (count == 0)
        return;
    wxWindow* d = frame->DLG_AutoType;
    // Readings are stored after both runs have succeeded, so a failed run does not leave a row
    // with a new number beside an old description.
    if (!autotype_run_ocr(s, s->num_orientation, s->num_fill_level, false, "num", count, nums, d))
        return;
    if (!s->autotype_skip_desc &&
        !autotype_run_ocr(s, s->desc_orientation, s->desc_fill_level,
                          s->autotype_phantom_spaces != 0, "desc", count, descs, d))
        return;
    bridge_status_text_now(frame, "");
    frame->Update();
    for (int n = 0; n < count; n++) {
        autotype_row_result& r = st.rows[rows[n] - 1];
        r.num_confidence = nums[n].reading.confidence;
        snprintf(r.num_text, sizeof r.num_text, "%s", nums[n].reading.text);
        r.desc_confidence = s->autotype_skip_desc ? 0 : descs[n].reading.confidence;
        snprintf(r.desc_text, sizeof r.desc_text, "%s",
                 s->autotype_skip_desc ? "" : descs[n].reading.text);
        // Draws from the stored crops and replaces what show_live left in the previews, scales
        // included.
        autotype_show_row_previews(frame, rows[n]);
        autotype_show_row_text(frame, rows[n]);
    }
    // Has to follow the loop, since it judges the rows by the text now in their fields and by the
    // new confidences.
    autotype_update_rows(frame);
}

namespace {

// What a preview's mouse event is.
enum autotype_mouse_kind { AUTOTYPE_MOUSE_DOWN, AUTOTYPE_MOUSE_MOVE, AUTOTYPE_MOUSE_UP };

// A mouse event of row `row` (1..8)'s preview of `region` (0 number,
// 1 description).
void preview_mouse(KendavorFrame* frame, int region, int kind, int row, wxMouseEvent& event)
{
    // The masks on the index keep it inside the table. Region 1, kind 2 and row 4 log "top of
    // OnAT_DescMouseUp4".
    static const char* const names[2][3] = {
        {"OnAT_NumMouseDown", "OnAT_NumMouseMove", "OnAT_NumMouseUp"},
        {"OnAT_DescMouseDown", "OnAT_DescMouseMove", "OnAT_DescMouseUp"}};
    char text[48];
    snprintf(text, sizeof text, "top of %s%d", names[region & 1][kind % 3], row);
    trace(&frame->session_info, __LINE__, text);
    // The position is relative to the preview that got the event, and so is the press point it is
    // later compared with.
    const wxPoint at = event.GetPosition();
    if (kind == AUTOTYPE_MOUSE_DOWN)
        autotype_mouse_down(frame, region, row, at.x, at.y);
    else if (kind == AUTOTYPE_MOUSE_MOVE)
        autotype_mouse_move(frame, region, row, at.x, at.y);
    else
        autotype_mouse_up(frame, region, row, at.x, at.y);
    // Lets wxWidgets go on with its own handling of the event.
    event.Skip();
}

} // namespace

// Defines the six mouse handlers of one row. The row number is pasted into the method names, so
// the argument has to be a plain digit, and each resulting name must be declared in KendavorFrame.
#define AUTOTYPE_PREVIEW_ROW(n)                                                                  \
    void KendavorFrame::OnAT_NumMouseDown##n(wxMouseEvent& event)                                \
    {                                                                                            \
        preview_mouse(this, 0, AUTOTYPE_MOUSE_DOWN, n, event);                                   \
    }                                                                                            \
    void KendavorFrame::OnAT_NumMouseMove##n(wxMouseEvent& event)                                \
    {                                                                                            \
        preview_mouse(this, 0, AUTOTYPE_MOUSE_MOVE, n, event);                                   \
    }                                                                                            \
    void KendavorFrame::OnAT_NumMouseUp##n(wxMouseEvent& event)                                  \
    {                                                                                            \
        preview_mouse(this, 0, AUTOTYPE_MOUSE_UP, n, event);                                     \
    }                                                                                            \
    void KendavorFrame::OnAT_DescMouseDown##n(wxMouseEvent& event)                               \
    {                                                                                            \
        preview_mouse(this, 1, AUTOTYPE_MOUSE_DOWN, n, event);                                   \
    }                                                                                            \
    void KendavorFrame::OnAT_DescMouseMove##n(wxMouseEvent& event)                               \
    {                                                                                            \
        preview_mouse(this, 1, AUTOTYPE_MOUSE_MOVE, n, event);                                   \
    }                                                                                            \
    void KendavorFrame::OnAT_DescMouseUp##n(wxMouseEvent& event)                                 \
    {                                                                                            \
        preview_mouse(this, 1, AUTOTYPE_MOUSE_UP, n, event);                                     \
    }

// One line per preview row; the digit is also the 1-based row that the handlers pass on.
AUTOTYPE_PREVIEW_ROW(1)
AUTOTYPE_PREVIEW_ROW(2)
AUTOTYPE_PREVIEW_ROW(3)
AUTOTYPE_PREVIEW_ROW(4)
AUTOTYPE_PREVIEW_ROW(5)
AUTOTYPE_PREVIEW_ROW(6)
AUTOTYPE_PREVIEW_ROW(7)
AUTOTYPE_PREVIEW_ROW(8)
