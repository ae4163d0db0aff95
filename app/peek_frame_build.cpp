// Building the Peek window on first use, showing a sheet in it and setting
// its volume (see peek_frame.h).
#include "app/peek_frame.h"
#include "app/dialog_load_blanks.h"
#include "app/peek_rules.h"

#include "app/dialog_load.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_canvas.h"
#include "app/sheet_calls.h"
#include "app/toolbar_build.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/engine/vector_ruler.h"
#include "measure/model/meas_write_volume.h"
#include "volume/sheet_pages.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "core/bridge_volume_fetch.h"

#include <sys/stat.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

// Gives the Peek window a volume and shows one of its sheets, loading the window's controls on
// first use. peek_show_sheet runs the two halves in order: m_set_volume copies the volume's
// identity and sheet list from another frame record, then m_build makes the controls if needed and
// sets the sheet. They share frame_info.multi_page, which the first raises when a document has
// several pages and the second clears by opening the chooser instead of bringing the window
// forward.
static const char SOURCE[] = "peek_frame_build";

namespace {

// The id of the sheet-name label the sheet loading writes on the toolbar.
const int ID_SHEET_NAME_LABEL = -31780;

// Works on a copy and keeps fractions, so 9.5 points become 10.5 and the font passed in is
// unchanged.
wxFont larger_by_one(const wxFont& font)
{
    wxFont out(font);
    out.SetFractionalPointSize(font.GetFractionalPointSize() + 1);
    return out;
}

// One list column; fraction is its share of the list's client width.
struct column_layout {
    const char* heading;
    double fraction;
};

// Headings translated; each width the list's client width times its
// fraction.
void set_columns(wxWindow* dialog, const char* list_name, const column_layout (&columns)[3])
{
    // The cast gives null both when no window has that name and when it is not a list, and the
    // columns are then left as they are.
    auto* list = dynamic_cast<wxListCtrl*>(dialog->FindWindow(wxXmlResource::GetXRCID(list_name)));
    if (!list)
        return;
    // Columns already in the list go first, so the three inserted below are its only ones.
    list->DeleteAllColumns();
    int width = list->GetClientSize().GetWidth();
    // An empty heading bypasses translation, because gettext catalogues keep their header text
    // under the empty id. As an example of the width, a 600 pixel list and a fraction of 0.7666
    // ask for just under 460 pixels.
    for (int i = 0; i < 3; i++)
        list->InsertColumn(i, columns[i].heading[0] ? wxGetTranslation(columns[i].heading) : wxString(),
                           wxLIST_FORMAT_LEFT, dialog_load__column_width(width, columns[i].fraction));
}

bool file_exists(const char* path)
{
    // Any stat failure counts as missing, an unreachable path included, and a directory counts as
    // existing.
    struct stat st;
    return stat(path, &st) == 0;
}

} // namespace

void PeekFrame::m_build_resources()
{
    // Uses owner unchecked; m_build has tested it before calling.
    session_info* s = &owner->session_info;

    // 1. Fonts: the main window's rule on the display that holds this one.
    int width = 0, height = 0;
    double scale = view.content_scale > 0 ? view.content_scale : 1.0;
    // With no saved display, or one no longer connected, width and height stay 0 and the font rule
    // gets no area to go by.
    if (display_index >= 0 && display_index < (int)wxDisplay::GetCount()) {
        wxRect area = wxDisplay((unsigned)display_index).GetClientArea();
        width = area.width;
        height = area.height;
    }
    int change = peek_font_change(display_index, s->font_sizing, width, height, scale);
    // The change is added to the frame's current size before any control is made, and the fonts
    // below are derived afterwards. A 9 point font with a change of 1 gives 10 for the window and
    // 11 for the chooser's header and project info.
    if (change != 0) {
        wxFont font = GetFont();
        font.SetFractionalPointSize(font.GetFractionalPointSize() + change);
        SetFont(font);
    }
    wxFont header_font = larger_by_one(GetFont());
    wxFont info_font = larger_by_one(GetFont());

    // 2. The scale window.
    m_load_scale_window();

    // 3. The toolbar, with the sheet name's label after the tools.
    if (dialog_load__resource("peek_toolbar", nullptr))
        wxXmlResource::Get()->LoadToolBar(this, "peek_toolbar");
    // Null when the toolbar did not load; the later steps test this pointer rather than the load's
    // result.
    frame_info.toolbar = GetToolBar();
    if (frame_info.toolbar) {
        frame_info.toolbar->AddControl(new wxStaticText(frame_info.toolbar, ID_SHEET_NAME_LABEL, "",
                                                        wxDefaultPosition, wxDefaultSize, 0,
                                                        "staticText"));
        // The toolkit lays out an added control only when the toolbar is realized, so this follows
        // AddControl.
        frame_info.toolbar->Realize();
    }

    // 4. The chooser.
    dialog->owner = this;
    dialog->SetFont(GetFont());
    // Fills the PeekDialog made by the constructor instead of creating another, with this frame as
    // parent. If loading fails the object keeps no native window and the destructor deletes it.
    if (dialog_load__resource("DLG_PeekSelectSheet", nullptr) &&
        wxXmlResource::Get()->LoadDialog(dialog, this, "DLG_PeekSelectSheet")) {
        dialog_load__restore_leading_blanks(dialog, "DLG_PeekSelectSheet");
        if (wxWindow* header = dialog->FindWindow(wxXmlResource::GetXRCID("peek_sel_sht_hdr")))
            header->SetFont(header_font);
        if (wxWindow* info = dialog->FindWindow(wxXmlResource::GetXRCID("ID_project_info")))
            info->SetFont(info_font);
        // The fractions add up to 0.9443 for the volumes and 0.9628 for the sheets, so the columns
        // leave a little of each list's width free.
        static const column_layout volumes[3] = {{"", 0.0444}, {"Volume Name", 0.7666}, {"Sheets", 0.1333}};
        static const column_layout sheets[3] = {{"", 0.0296}, {"Sheet Name", 0.7555}, {"Phase", 0.1777}};
        set_columns(dialog, "ID_volumes_list", volumes);
        set_columns(dialog, "ID_sheets_list", sheets);
        if (wxWindow* close = dialog->FindWindow(wxXmlResource::GetXRCID("ID_close_peek_sheets")))
            close->Hide();
    }

    // 5. The display values, as the main window measured them.
    frame_info.display_width = owner->frame_info.display_width;
    // These values are copied once, during the first build; later changes in the main window's
    // record do not reach this one.
    frame_info.display_height = owner->frame_info.display_height;
    frame_info.display_real_width = owner->frame_info.display_real_width;
    frame_info.display_real_height = owner->frame_info.display_real_height;
    frame_info.display_dpi = owner->frame_info.display_dpi;

    // 6. The canvas.
    PeekCanvas* canvas = new PeekCanvas(this, this);
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // From here on OnSize, OnIconize and OnPaintCanvas do their work, since they test this
    // pointer.
    frame_info.canvas = canvas;

    // 7. The status bar.
    wxStatusBar* bar = CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
    int pixel_height = 0, widths[4];
    // Reads the display width copied in step 5, so that step must come first.
    peek_status_widths(frame_info.display_width, &pixel_height, widths);
    // A height of 0 keeps the toolkit's own font. Otherwise the zero width in SetPixelSize lets
    // the toolkit choose the matching character width, and the bar is resized to fit the new font.
    if (pixel_height > 0) {
        wxFont font = bar->GetFont();
        font.SetPixelSize(wxSize(0, pixel_height));
        bar->SetFont(font);
        wxSize best = bar->GetBestSize();
        bar->SetSize(best.GetWidth(), best.GetHeight() + 5);
    }
    int styles[4] = {wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
    // The bar was created with one field. The count must become four before the styles are set,
    // because the toolkit expects as many styles as fields.
    bar->SetFieldsCount(4, widths);
    bar->SetStatusStyles(4, styles);
    SetStatusText(wxGetTranslation("Kendavor Peek Window"), 0);

    // 8. The large tools.
    if (s->large_toolbar != 0 && frame_info.toolbar) {
        // The tools are changed on the finished toolbar, so it has to be realized a second time.
        m_build_toolbar(s, &owner->frame_info, this, 1, dialog_load__member(owner, "DLG_BitmapHost"));
        frame_info.toolbar->Realize();
    }
    // Runs last, when toolbar, canvas and status bar are all in place, so the canvas gets the room
    // the bars leave.
    Layout();
}

void PeekFrame::m_build(int sheet_index, int phase)
{
    if (!owner)
        return;
    if (!built) {
        // Set before the work starts, so the resources are loaded once; a resource that failed to
        // load is not tried again by later calls.
        built = 1;
        m_build_resources();
    }
    session_info* s = &owner->session_info;
    // The ruler belongs to the sheet being left, so it is switched off before another one is set.
    vector_ruler__off(&frame_info);
    // The window must be visible once it holds a sheet, because m_unload_and_hide releases nothing
    // from a hidden window.
    if (!IsShown())
        Show();
    volume_sheet__set(s, 1, &frame_info, &view, &vector, sheet_index, phase, nullptr);
    SetStatusText("", 0);
    // The flag is consumed here, so the next call brings the window forward unless m_set_volume
    // has raised it again.
    if (frame_info.multi_page) {
        frame_info.multi_page = 0;
        // Callers show sheets from dialog close handlers: the chooser opens
        // once their modal loop has ended.
        CallAfter([this] { m_select_sheet(); });
    } else {
        Raise();
        SetFocus();
    }
}

void PeekFrame::m_set_volume(::frame_info* source, int n, wxWindow* parent)
{
    session_info* s = &owner->session_info;
    // Valid rows run from 0 to tmp_volume_ct - 1; with any other row the window keeps the volume
    // it has.
    if (!source->tmp_volumes || n < 0 || n >= source->tmp_volume_ct)
        return;
    // A reference into the source's array, not a copy, so that array must stay in place until this
    // method ends.
    const volume_record& entry = source->tmp_volumes[n];
    // 1. A document deleted under the volume makes it load again.
    if (frame_info.volume_doc_path[0] && !file_exists(frame_info.volume_doc_path))
        frame_info.volume_id = -1;
    // When the id is unchanged, the shown sheet and the prepared measurements are kept and just
    // the sheet list is refreshed below.
    bool switched = entry.volume_id != frame_info.volume_id;
    if (switched) {
        // 3. The switch.
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                    "PeekFrame::m_set_volume calling meas_write__unprepare_volume", nullptr);
        // The outgoing volume is unprepared first, since the next line overwrites its id.
        unprepare_volume(s, &vector, frame_info.volume_id, 1, 0, 0);
        frame_info.volume_id = entry.volume_id;
        frame_info.last_volume_id = entry.volume_id;
        util_strncpy(frame_info.volume_name, entry.name, sizeof frame_info.volume_name);
        // A non-empty old_file_name takes precedence over file_base.
        util_strncpy(frame_info.volume_file_base, entry.old_file_name[0] ? entry.old_file_name : entry.file_base,
                     sizeof frame_info.volume_file_base);
        frame_info.volume_doc_path[0] = 0;
        frame_info.volume_index = n;
        frame_info.volume_new_file = entry.new_file;
        // The old volume's sheet position means nothing in the new one, so no sheet is selected
        // until m_build sets one.
        view.sheet_index = -1;
        view.sheet_id = 0;

        // 4. The document form.
        if (s->kdv_loaded > 0) {
            if (!entry.spec) {
                frame_info.volume_pdf = 0;
            } else {
                frame_info.multi_page = 0;
                // Pages are loaded on the first visit to a volume. If 3 pages are found, sheet_ct
                // becomes 3 and multi_page 1, so m_build opens the chooser; with 1 page, or pages
                // loaded earlier, multi_page stays 0 and the sheet is shown directly.
                if (n < s->kdv_volume_count && !s->kdv_volumes[n].pages_loaded) {
                    int pages = 0;
                    if (!volume_sheet__load_kdv_pages(s, n, &pages, owner, parent))
                        return;
                    frame_info.sheet_ct = pages;
                    if (pages > 1)
                        frame_info.multi_page = 1;
                }
                frame_info.volume_pdf = 1;
            }
        } else if (!entry.spec) {
            frame_info.volume_pdf = 0;
        } else if (s->project_kind == 1) {
            if (!volume_sheet__load_spec_pages(s, source, n, &frame_info.multi_page, frame_info.volume_doc_path,
                                               owner, parent))
                return;
            // The number of sheets listed in source has the last word: with one or none there is
            // nothing to choose, whatever the loader reported.
            if (source->pending_sheet_ct <= 1)
                frame_info.multi_page = 0;
            frame_info.volume_pdf = 1;
        } else {
            frame_info.volume_pdf = 1;
        }
    }

    // Kinds 1 to 4 take over or read a sheet list, and kinds 5 and 6 copy the source's. That copy
    // is left out when source is this window's own record, since freeing the old list would
    // destroy the very list to be copied. For other kinds the list is not touched.
    int kind = s->project_kind;
    if (kind >= 1 && kind <= 4) {
        // 5. The sheets listed for the chooser become the volume's.
        volume_aux__free_sheet_list(&frame_info.sheet_ct, &frame_info.sheets);
        if (!volume_aux__take_pending_sheets(source, entry.volume_id, &frame_info.sheets,
                                             &frame_info.sheet_ct)) {
            // Nothing was listed (a caller that skipped the list): read
            // the volume's sheets, as the main window does.
            volume_aux__load_sheets_for_kd_volume(s, source, n, &frame_info.sheets, &frame_info.sheet_ct, 0,
                                                  parent);
        }
        if (switched) {
            // Set before the volume is prepared, because the call below receives this vector.
            vector.basic_mode = s->read_only;
            report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                        "PeekFrame::m_set_volume, calling meas_write__prepare_volume", nullptr);
            // Preparing needs the sheet list filled just above. If it fails, the volume is
            // unloaded again so that it does not stay half set up.
            if (!meas_write__prepare_volume(s, 1, 0, frame_info.volume_id, frame_info.sheets, frame_info.sheet_ct,
                                            &vector, 0, owner, this)) {
                report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                            "PeekFrame::m_set_volume, meas_write__prepare_volume failed", nullptr);
                volume_aux__unload_volume(s, &frame_info, &view, &vector, 1);
            }
        }
    } else if ((kind == 5 || kind == 6) && source != &frame_info) {
        // 6. Internet projects: the sheets stay with the project's volume.
        volume_aux__free_sheet_list(&frame_info.sheet_ct, &frame_info.sheets);
        if (s->kdv_loaded > 0) {
            // Only a count is taken here, pages for a spec volume and sheets otherwise; no sheet
            // records are copied.
            if (n < s->kdv_volume_count)
                frame_info.sheet_ct =
                    entry.spec ? s->kdv_volumes[n].page_count : s->kdv_volumes[n].sheet_count;
        } else if (source->sheets && source->sheet_ct > 0) {
            // The window gets an array of its own, which it can free without touching the
            // source's. The count is set only once the copy exists, so it never promises records
            // that could not be allocated.
            frame_info.sheets = (sheet_record*)calloc((size_t)source->sheet_ct, sizeof(sheet_record));
            if (frame_info.sheets) {
                memcpy(frame_info.sheets, source->sheets, (size_t)source->sheet_ct * sizeof(sheet_record));
                frame_info.sheet_ct = source->sheet_ct;
            }
            frame_info.volume_pdf = source->volume_pdf;
            util_strncpy(frame_info.volume_file_base, source->volume_file_base,
                         sizeof frame_info.volume_file_base);
        }
    }
}

void peek_show_sheet(KendavorFrame* frame, ::frame_info* f, int row, int sheet, int phase)
{
    PeekFrame* peek = frame ? frame->peek_frame : nullptr;
    if (!peek)
        return;
    // The volume must be set first: m_build reads the volume, the sheet list and multi_page that
    // this call leaves in frame_info.
    peek->m_set_volume(f, row, frame);
    peek->m_build(sheet, phase);
}
