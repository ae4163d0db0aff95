// One page of Auto-Type: up to eight sheets from the view's sheet, their
// regions cut out and read, each row's label, previews and proposed name,
// and the rows' states as the user works down the page (texts, Enter,
// focus).
#include "ui/sheets/autotype.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_busy_cursor.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/geom_mark_size.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "imaging/view_change.h"
#include "imaging/wx/image_wx.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/autotype_core_calls.h"
#include "volume/volume_auto.h"
#include "volume/volume_sheet_set.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/intl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

namespace {

// Logs under the "volume_dialog" name with the line number of the caller.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

// Builds the name of a row's control, such as "at_text_3" from "at_text_" and 3. Callers take
// c_str() inside the same expression, while the temporary string still exists.
std::string row_name(const char* family, int row)
{
    return family + std::to_string(row);
}

// A missing control or an invalid image leaves what is on screen unchanged.
void show_image(wxWindow* d, const char* name, const wxImage& image)
{
    auto* bitmap = ui_control<wxStaticBitmap>(d, name);
    if (bitmap && image.IsOk())
        bitmap->SetBitmap(wxBitmap(image));
}

// The row's preview of one region: its crop turned by the orientation, or
// the empty preview; the scale goes into `scale`.
void show_preview(wxWindow* d, const char* name, int width, int height, const wxImage* crop,
                  int orientation, double* scale)
{
    // A null crop gives the empty preview and scale 0. Callers that have no use for the scale, as
    // with the big previews, pass null for it.
    double k = 0;
    show_image(d, name, autotype_make_preview(width, height, crop, orientation, &k));
    if (scale)
        *scale = crop ? k : 0;
}

// The slot owns a heap copy of its own, so the caller's image may go out of scope afterwards.
void replace_image(wxImage** slot, const wxImage& image)
{
    image_wx_delete(*slot);
    *slot = new wxImage(image);
}

// Tells which sheets may stay in the row cache: those whose whole content is the one-bit image.
// drag_from_cached copies nothing but mono_image and the sheet's measures, so a cached sheet with
// a colour or half image would lose it in a drag.
bool plain_mono(const sheet_images* images)
{
    return images->is_mono && !images->mono_half && !images->color_image && images->mono_image;
}

// Cuts row `row`'s two regions from `images` at its offsets (pulled back
// inside the sheet) into its result.
void cut_row(KendavorFrame* frame, int row, sheet_images* images)
{
    session_info* s = &frame->session_info;
    autotype_result* r = &s->autotype_results[row - 1];
    // The number's pair, then the description's; volume_auto__region_rects corrects the four
    // values in place.
    double offsets[4] = {r->num_offset[0], r->num_offset[1], r->desc_offset[0], r->desc_offset[1]};
    // A negative resolution would turn into a huge unsigned value, so anything below 1 is passed
    // as 0.
    volume_auto__region_rects(&frame->vector, images->width, images->height, offsets,
                              geom_sheet_dpi((unsigned)(images->dpi > 0 ? images->dpi : 0)));
    // The corrected offsets are stored before the cut, so that the record and the crops agree.
    r->num_offset[0] = offsets[0];
    r->num_offset[1] = offsets[1];
    r->desc_offset[0] = offsets[2];
    r->desc_offset[1] = offsets[3];
    wxImage num, desc;
    get_autotype_images(s, &frame->frame_info, &frame->view, images, &frame->vector,
                        r->num_offset, r->desc_offset, &num, &desc);
    replace_image(&r->num_image, num);
    replace_image(&r->desc_image, desc);
}

// The target must hold at least 1001 bytes. Longer text is cut to 1000 bytes and the terminator.
void copy_text(char* target, const char* text)
{
    snprintf(target, 1001, "%s", text);
}

} // namespace

// The dialog's state, created zeroed on the first call and shared by the page code and the drag
// code. There is a single one for the process, so references to it stay valid between events.
autotype_dialog_state& autotype_state()
{
    static autotype_dialog_state state{};
    return state;
}

// Gives a sheet index counted from 0, while rows count from 1. With the view on sheet index 4,
// page_start 8 and row 3 the result is 14, which the user sees as sheet 15.
int autotype_row_sheet(KendavorFrame* frame, int row)
{
    return frame->view.sheet_index + autotype_state().page_start + row - 1;
}

// Says whether the row stands for a sheet at all, read or not. With 10 sheets, sheet_index 0 and
// page_start 8, rows 1 and 2 exist and row 3 does not.
bool autotype_row_exists(KendavorFrame* frame, int row)
{
    return frame->view.sheet_index >= 0 && row >= 1 && row <= AUTOTYPE_ROWS &&
           autotype_row_sheet(frame, row) < frame->frame_info.sheet_ct;
}

// Says whether the row has a record in autotype_results, which is the condition for indexing that
// array. The count rises as the rows are worked through, so a row can exist without being filled.
bool autotype_row_filled(KendavorFrame* frame, int row)
{
    const session_info* s = &frame->session_info;
    return s->autotype_results && row >= 1 && row <= s->autotype_result_count;
}

void autotype_free_images(sheet_images* images)
{
    image__free(images);
    // The struct is emptied so that a second call finds no stale pointers, and image_kind goes
    // back to -1, the value autotype_row_image also starts from.
    memset(images, 0, sizeof *images);
    images->image_kind = -1;
}

// The cache is kept by row and autotype_row_image does not check which sheet a slot holds. It has
// to be emptied before the rows come to stand for other sheets, or the earlier page's images would
// be used for them.
void autotype_free_row_images()
{
    for (sheet_images& images : autotype_state().row_images)
        autotype_free_images(&images);
}

// Returns one of three things: the row's cache slot, which the caller must not free; `loaded`,
// which the caller must free or take over; or null after a message. On a cache hit `loaded` is not
// even initialised, so callers compare the pointer before touching it.
sheet_images* autotype_row_image(KendavorFrame* frame, int row, sheet_images* loaded,
                                 wxWindow* parent)
{
    sheet_images* cached = &autotype_state().row_images[row - 1];
    if (cached->mono_image)
        return cached;
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    const int sheet = autotype_row_sheet(frame, row);
    // Callers pass an uninitialised struct, and the failure branch frees it, so it must start out
    // empty.
    memset(loaded, 0, sizeof *loaded);
    loaded->image_kind = -1;
    if (!volume_sheet__load_image(s, f, &frame->view, loaded, &frame->vector, f->volume_index,
                                  f->volume_id, f->sheets, f->sheet_ct, sheet, 1, 0, parent)) {
        // Releases whatever a failed load had already put there.
        autotype_free_images(loaded);
        char text[80];
        snprintf(text, sizeof text, wxGetTranslation("Error loading image for sheet %d").utf8_str(),
                 sheet + 1);
        MessageBox_replace(text, wxGetTranslation("Auto-Type").utf8_str(),
                           MB_OK | MB_ICON_INFORMATION, parent);
        return nullptr;
    }
    // Any other kind of sheet stays with the caller and is loaded again the next time it is
    // needed.
    if (!plain_mono(loaded))
        return loaded;
    *cached = *loaded;
    // The cache now holds the same pointers, so the caller's struct is emptied to leave them a
    // single owner.
    memset(loaded, 0, sizeof *loaded);
    loaded->image_kind = -1;
    return cached;
}

// Builds the proposed name from the two stored readings and puts it in the field, replacing
// whatever was there, typed text included.
void autotype_show_row_text(KendavorFrame* frame, int row)
{
    session_info* s = &frame->session_info;
    const autotype_row_result& r = autotype_state().rows[row - 1];
    const std::string text =
        autotype_correct_text(s->auto_insert_dash != 0, r.num_text,
                              s->autotype_skip_desc ? "" : r.desc_text, s->autotype_fix_case != 0);
    item_set_text_quiet(frame->DLG_AutoType, row_name("at_text_", row).c_str(),
                        wxString::FromUTF8(text));
}

// Draws from the crops on record and notes each preview's scale, without which drag_offset could
// not relate pointer travel to the sheet. A row without a result gets empty previews and scale 0.
void autotype_show_row_previews(KendavorFrame* frame, int row)
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    wxWindow* d = frame->DLG_AutoType;
    autotype_row_result& r = st.rows[row - 1];
    const autotype_result* result = autotype_row_filled(frame, row) ? &s->autotype_results[row - 1]
                                                                    : nullptr;
    show_preview(d, row_name("at_num_", row).c_str(), st.row_num_width, st.row_height,
                 result ? result->num_image : nullptr, s->num_orientation, &r.num_preview_scale);
    show_preview(d, row_name("at_desc_", row).c_str(), st.row_desc_width, st.row_height,
                 result && !s->autotype_skip_desc ? result->desc_image : nullptr,
                 s->desc_orientation, &r.desc_preview_scale);
}

// A row of 0 or less, or one without a result, empties both big previews.
void autotype_show_big_previews(KendavorFrame* frame, int row)
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    wxWindow* d = frame->DLG_AutoType;
    const autotype_result* result =
        row > 0 && autotype_row_filled(frame, row) ? &s->autotype_results[row - 1] : nullptr;
    show_preview(d, "num_big", st.big_width, st.big_num_height,
                 result ? result->num_image : nullptr, s->num_orientation, nullptr);
    show_preview(d, "desc_big", st.big_width, st.big_desc_height,
                 result && !s->autotype_skip_desc ? result->desc_image : nullptr,
                 s->desc_orientation, nullptr);
}

namespace {

// Row 1 read by the detection, which settles the orientations and fill
// levels. False when it failed (it has said why).
bool fill_detection_row(KendavorFrame* frame, wxWindow* parent)
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    // Cleared first, so that a request for a new detection is used up even if the attempt fails.
    s->autotype_redetect = 0;
    sheet_images loaded;
    // On the first page row 1 is the view's current sheet, whose images are already at hand, so
    // nothing is loaded. They belong to the view and are not freed here.
    sheet_images* images = &frame->view.images;
    if (st.page_start != 0) {
        images = autotype_row_image(frame, 1, &loaded, parent);
        if (!images)
            return false;
    }
    autotype_result* r = &s->autotype_results[0];
    autotype_row_result& row = st.rows[0];
    row.dpi = geom_sheet_dpi((unsigned)(images->dpi > 0 ? images->dpi : 0));
    // The carry is copied, not added, because automove is not run for this row: the carry alone
    // places the regions.
    memcpy(r->num_offset, s->autotype_num_carry, sizeof r->num_offset);
    memcpy(r->desc_offset, s->autotype_desc_carry, sizeof r->desc_offset);
    s->autotype_result_count = 1;
    cut_row(frame, 1, images);
    // As large as the 1001 bytes that copy_text works with, so a full reading passes through
    // uncut.
    char num_text[1001] = "", desc_text[1001] = "";
    // One-bit test images and the fill run on every sheet: the crops of a
    // colour sheet are cut to one bit for the engine like any other, and
    // the fill levels found here hold for the whole run.
    const bool ok = autotype_detect_rotation(
        s, r->num_image, r->desc_image, (unsigned)row.dpi, s->autotype_orientation_chosen != 0,
        true, s->autotype_phantom_spaces != 0, &s->num_orientation,
        &s->desc_orientation, &s->num_fill_level, &s->desc_fill_level, &row.num_confidence,
        &row.desc_confidence, num_text, desc_text, (int)sizeof num_text, frame, parent);
    // True just for a sheet loaded for this call; the view's images and the cache slot keep
    // theirs.
    if (images == &loaded)
        autotype_free_images(&loaded);
    if (!ok) {
        // Row 1 goes back to being unfilled, so that other code does not take its unread crops for
        // a result.
        s->autotype_result_count = 0;
        return false;
    }
    copy_text(row.num_text, num_text);
    if (s->autotype_skip_desc) {
        row.desc_confidence = 0;
        row.desc_text[0] = 0;
    } else {
        copy_text(row.desc_text, desc_text);
    }
    return true;
}

// The regular rows from `first` on: cut, then read in two engine runs.
bool fill_regular_rows(KendavorFrame* frame, int first, wxWindow* parent)
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    // Entry n belongs to row first + n, so with first 2, entry 0 is row 2 and its result goes to
    // st.rows[1].
    autotype_ocr_entry nums[AUTOTYPE_ROWS] = {}, descs[AUTOTYPE_ROWS] = {};
    int count = 0;
    for (int row = first; row <= AUTOTYPE_ROWS && autotype_row_exists(frame, row); row++) {
        sheet_images loaded;
        sheet_images* images = autotype_row_image(frame, row, &loaded, parent);
        if (!images)
            return false;
        autotype_result* r = &s->autotype_results[row - 1];
        st.rows[row - 1].dpi = geom_sheet_dpi((unsigned)(images->dpi > 0 ? images->dpi : 0));
        // Raised before the cut, so a row counts as filled while its text is still unread.
        s->autotype_result_count = row;
        if (s->autotype_auto_adjust)
            automove(s, &frame->frame_info, &frame->view, &frame->vector,
                     autotype_row_sheet(frame, row), row - 1, false, images);
        // Comes after automove, because with Auto Adjust the carry is a shift on top of the place
        // found for this sheet: 0.40 with a carry of 0.12 gives 0.52. Without it the carry is the
        // whole offset, added to a record that the page started at zero.
        for (int k = 0; k < 2; k++) {
            r->num_offset[k] += s->autotype_num_carry[k];
            r->desc_offset[k] += s->autotype_desc_carry[k];
        }
        cut_row(frame, row, images);
        nums[count] = autotype_ocr_entry{r->num_image, images->dpi, 1, {}};
        descs[count] = autotype_ocr_entry{r->desc_image, images->dpi, 1, {}};
        count++;
        if (images == &loaded)
            autotype_free_images(&loaded);
    }
    // Not a failure: when the page has a single sheet and the detection has read it, no rows are
    // left.
    if (count == 0)
        return true;
    // Painted at once, because the engine runs below keep the event loop from doing it.
    bridge_status_text_now(frame, wxGetTranslation("Detecting Text").utf8_str());
    frame->Update();
    if (!autotype_run_ocr(s, s->num_orientation, s->num_fill_level, false, "num", count, nums,
                          parent))
        return false;
    // The descriptions get their own run, as their orientation, fill level and treatment of spaces
    // differ from the numbers'. With descriptions skipped the run is left out.
    if (!s->autotype_skip_desc &&
        !autotype_run_ocr(s, s->desc_orientation, s->desc_fill_level,
                          s->autotype_phantom_spaces != 0, "desc", count, descs, parent))
        return false;
    // Reached after both runs have succeeded, so a row does not end up half read.
    for (int n = 0; n < count; n++) {
        autotype_row_result& row = st.rows[first - 1 + n];
        row.num_confidence = nums[n].reading.confidence;
        copy_text(row.num_text, nums[n].reading.text);
        row.desc_confidence = s->autotype_skip_desc ? 0 : descs[n].reading.confidence;
        copy_text(row.desc_text, s->autotype_skip_desc ? "" : descs[n].reading.text);
    }
    return true;
}

} // namespace

// Fills the dialog for the current page_start: drops the old results, cuts and reads the rows,
// then sets labels, texts, previews and enabled states. It returns false as soon as a step fails,
// which leaves the controls after that step as they were.
bool autotype_fill_page(KendavorFrame* frame, wxWindow* parent)
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    wxWindow* d = frame->DLG_AutoType;
    busy_cursor_scope busy;
    char total[64];
    snprintf(total, sizeof total, wxGetTranslation("Total Sheets: %d").utf8_str(),
             frame->frame_info.sheet_ct);
    item_set_label(d, "at_total_sheets", wxString::FromUTF8(total));
    volume_auto__free_results(s);
    // Zeroed records give each row offsets of 0 and no crops to begin with. The count stays 0
    // until rows are worked through.
    s->autotype_results = (autotype_result*)calloc(AUTOTYPE_ROWS, sizeof(autotype_result));
    s->autotype_result_count = 0;
    memset(st.rows, 0, sizeof st.rows);
    // From here on autotype_update_rows does its work; before the first fill it returns at once.
    st.filled = true;
    if (autotype_row_exists(frame, 1)) {
        // Done for the first page; later pages go on with what it set up.
        if (st.page_start == 0)
            autoadjust_setup(s, &frame->frame_info, &frame->view, &frame->vector);
        int first = 1;
        // Later pages reuse the orientations and fill levels found on the first one, unless a new
        // detection was asked for. Row 1 is then read by the detection, and the regular rows start
        // at 2.
        if (st.page_start == 0 || s->autotype_redetect) {
            if (!fill_detection_row(frame, parent))
                return false;
            first = 2;
        }
        if (!fill_regular_rows(frame, first, parent))
            return false;
    }
    std::vector<autotype_row_view> views;
    for (int row = 1; row <= AUTOTYPE_ROWS && autotype_row_exists(frame, row); row++) {
        if (!autotype_row_filled(frame, row))
            return false;
        const autotype_row_result& r = st.rows[row - 1];
        // The second value says that the row has text. It is taken as true here because the fields
        // are not set until further down; autotype_update_rows looks at the real text.
        views.push_back({autotype_acceptable(r.num_confidence, r.desc_confidence,
                                             s->autotype_skip_desc != 0),
                         true});
    }
    bool approve = false;
    const std::vector<bool> open = autotype_open_rows(views, &approve);
    for (int row = 1; row <= AUTOTYPE_ROWS; row++) {
        // There is one view per existing row, so the size of `open` marks the last row with a
        // sheet; the bound is checked before open[row - 1] is read.
        const bool exists = row <= (int)open.size();
        const bool enabled = exists && open[row - 1];
        // Row labels show sheet numbers from 1, and 0 stands for a row without a sheet.
        item_set_label(d, row_name("at_pg_", row).c_str(),
                       wxString::FromUTF8(autotype_row_label(
                           exists ? autotype_row_sheet(frame, row) + 1 : 0)));
        if (exists)
            autotype_show_row_text(frame, row);
        else
            item_set_text_quiet(d, row_name("at_text_", row).c_str(), wxString());
        item_enable(d, row_name("at_text_", row).c_str(), enabled);
        item_enable(d, row_name("at_stop_", row).c_str(), enabled);
        // Called for rows without a sheet too, which clears the previews left by a fuller page.
        autotype_show_row_previews(frame, row);
    }
    item_enable(d, "at_advance", approve);
    // No row has the focus yet, so the big previews are emptied; text_focus fills them.
    autotype_show_big_previews(frame, -1);
    // Comes after the button's state is set, since a disabled control does not take the focus.
    if (wxWindow* advance = d->FindWindow("at_advance"))
        advance->SetFocus();
    bridge_status_text_now(frame, "");
    frame->Update();
    return true;
}

// Works out anew which rows are open and whether the page can be approved, from the stored
// confidences and the text now in the fields. Code that changes either has to call it afterwards.
void autotype_update_rows(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    if (!st.filled)
        return;
    wxWindow* d = frame->DLG_AutoType;
    std::vector<autotype_row_view> views;
    for (int row = 1; row <= AUTOTYPE_ROWS && autotype_row_exists(frame, row); row++) {
        if (!autotype_row_filled(frame, row)) {
            // The rows above still follow the rule; Approve All stays.
            const std::vector<bool> open = autotype_open_rows(views, nullptr);
            for (size_t i = 0; i < open.size(); i++) {
                item_enable(d, row_name("at_text_", (int)i + 1).c_str(), open[i]);
                item_enable(d, row_name("at_stop_", (int)i + 1).c_str(), open[i]);
            }
            return;
        }
        char text[301];
        snprintf(text, sizeof text, "%s", item_text(d, row_name("at_text_", row).c_str()).c_str());
        // The row is judged by its text after this conversion, so one that comes out empty counts
        // as having no text.
        util_wx_plain_text_c(text, sizeof text, 1);
        const autotype_row_result& r = st.rows[row - 1];
        views.push_back({autotype_acceptable(r.num_confidence, r.desc_confidence,
                                             s->autotype_skip_desc != 0),
                         text[0] != 0});
    }
    bool approve = false;
    const std::vector<bool> open = autotype_open_rows(views, &approve);
    for (size_t i = 0; i < open.size(); i++) {
        item_enable(d, row_name("at_text_", (int)i + 1).c_str(), open[i]);
        item_enable(d, row_name("at_stop_", (int)i + 1).c_str(), open[i]);
    }
    // Reached when each existing row is filled, so the approval rests on the complete page.
    item_enable(d, "at_advance", approve);
}

namespace {

// Enter and Tab are noticed by the character they leave in the field. The text is cleaned first;
// then, if the next row is open, the focus moves there.
void at_text_changed(KendavorFrame* frame, int row)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "at_text_changed called");
    wxWindow* d = frame->DLG_AutoType;
    auto* field = ui_control<wxTextCtrl>(d, row_name("at_text_", row).c_str());
    if (!field)
        return;
    // Read before the text is replaced, as setting a new value moves the insertion point.
    const long point = field->GetInsertionPoint();
    std::string text = field->GetValue().utf8_string();
    // Ordinary typing leaves here, and so does the cleaned text if setting it brings another
    // change event.
    if (text.find_first_of("\r\n\t") == std::string::npos)
        return;
    // Tabs are taken out here; line breaks go on to util_wx_plain_text_c with the rest of the
    // text.
    std::string flat;
    for (char c : text)
        if (c != '\t')
            flat += c;
    char buffer[401];
    // Cut between characters: half a character would empty the row.
    util_strncpy(buffer, flat.c_str(), util_utf8_prefix_length(flat.c_str(), 400) + 1);
    util_wx_plain_text_c(buffer, sizeof buffer, 0);
    item_set_text_quiet(d, row_name("at_text_", row).c_str(), wxString::FromUTF8(buffer));
    if (row >= AUTOTYPE_ROWS)
        return;
    auto* next = ui_control<wxTextCtrl>(d, row_name("at_text_", row + 1).c_str());
    // A closed row cannot take the focus, so the insertion point stays in this one.
    if (!next || !next->IsEnabled())
        return;
    // The clock counts whole seconds. When it refuses, the field has already been cleaned and just
    // the step to the next row is left out.
    if (!autotype_enter_may_move(&autotype_state().enter_clock, (long long)time(nullptr)))
        return;
    next->SetFocus();
    // Keeps the column: the character just typed accounts for one position, hence point - 1. Enter
    // after 5 characters gives point 6 and column 5; a next text of 3 characters limits that to 3,
    // and point 0 is raised to 0 from -1.
    next->SetInsertionPoint(std::max(0L, std::min(point - 1, next->GetLastPosition())));
}

// Going into a row counts as having looked at it: a confidence of 0 becomes 1.0, while other
// values stay. This is done before autotype_update_rows, which judges the row by these numbers.
void text_focus(KendavorFrame* frame, int row)
{
    if (autotype_row_filled(frame, row)) {
        autotype_row_result& r = autotype_state().rows[row - 1];
        if (r.num_confidence == 0)
            r.num_confidence = 1.0;
        if (r.desc_confidence == 0)
            r.desc_confidence = 1.0;
    }
    autotype_update_rows(frame);
    autotype_show_big_previews(frame, row);
}

// Row `row` (1..8)'s text took the focus.
void text_focus_event(KendavorFrame* frame, int row, wxFocusEvent& event)
{
    char text[48];
    snprintf(text, sizeof text, "top of OnAT_TextFocus%d", row);
    trace(&frame->session_info, __LINE__, text);
    text_focus(frame, row);
    // A focus event has to be passed on, or the native text control misses its own focus handling.
    event.Skip();
}

} // namespace

// Defines a row's two text handlers. The order in the first one matters: at_text_changed cleans
// the field before autotype_update_rows reads it. __LINE__ inside a macro is the line where the
// macro is used, so the logged number differs from row to row.
#define AUTOTYPE_TEXT_ROW(n)                                                                     \
    void KendavorFrame::OnAT_Text##n(wxCommandEvent&)                                            \
    {                                                                                            \
        trace(&session_info, __LINE__, "top of OnAT_Text" #n);                                   \
        at_text_changed(this, n);                                                                \
        autotype_update_rows(this);                                                              \
    }                                                                                            \
    void KendavorFrame::OnAT_TextFocus##n(wxFocusEvent& event)                                   \
    {                                                                                            \
        text_focus_event(this, n, event);                                                        \
    }

// Each line needs both of its handlers declared in KendavorFrame, and the digit is the 1-based row
// they work on.
AUTOTYPE_TEXT_ROW(1)
AUTOTYPE_TEXT_ROW(2)
AUTOTYPE_TEXT_ROW(3)
AUTOTYPE_TEXT_ROW(4)
AUTOTYPE_TEXT_ROW(5)
AUTOTYPE_TEXT_ROW(6)
AUTOTYPE_TEXT_ROW(7)
AUTOTYPE_TEXT_ROW(8)
