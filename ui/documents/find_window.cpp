// The Find window: the text of the PDF behind the shown sheet searched as
// the user types, the hits stepped through across pages, and the next PDF
// sheet or specification document one click away. The handlers read the
// window and call the search and step rules (find_search, find_steps).
#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_measure.h"
#include "ui/documents/find_search.h"
#include "ui/documents/find_show.h"
#include "ui/documents/find_steps.h"
#include "ui/documents/pdf_read.h"
#include "ui/items/item_controls.h"
#include "volume/bridge_sheet_set.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "find_window", line, REPORT_TRACE, text, nullptr);
}

// The PDF whose words the window searches: the volume's own document, or
// the shown plan sheet's PDF.
const char* shown_pdf(KendavorFrame* frame)
{
    // Both the flag and a path are needed; a volume marked as a PDF but without a path falls back
    // to the shown sheet's file.
    if (frame->frame_info.volume_pdf && frame->frame_info.volume_doc_path[0])
        return frame->frame_info.volume_doc_path;
    return frame->view.images.full_path;
}

void status_bar_text(KendavorFrame* frame, const wxString& text)
{
    // wx asserts when text is set on a frame without a status bar.
    if (frame->GetStatusBar())
        frame->SetStatusText(text, 0);
}

// Extracts the words of the shown PDF once; the window says when there are
// none (no converter, no text, a wrong password).
void load_words(KendavorFrame* frame, wxWindow* window)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    // Words already held are used again. After a failed extraction the pointer is still null, so
    // the next opening of the window tries once more.
    if (!f->pdf_words) {
        status_bar_text(frame, wxGetTranslation("Extracting text from PDF..."));
        // Cleared first, so that a failed extraction leaves no old length beside a null pointer.
        f->pdf_words_len = 0;
        f->pdf_words = pdf_extract_text(s->pdf2image_path, s->server_cache_path, shown_pdf(frame),
                                        (int)frame->view.xform.dpi, &f->pdf_words_len,
                                        s->log_path, s->pdf_password, frame);
        status_bar_text(frame, wxString());
    }
    // Set on every opening, so the message of an earlier failure goes away once there are words.
    item_set_label(window, "find_pdf_status",
                   f->pdf_words ? wxString() : wxGetTranslation("No searchable text"));
}

// Fills the frame's volume table afresh by the project's kind. False when
// the kind keeps no volume list or the list cannot be read.
bool reload_volume_table(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    // A loaded link decides before the project kind does: its table is made from the volumes the
    // session holds, not from a list that is read in.
    const bool link = s->kdv_loaded > 0;
    if (!link && s->project_kind != 1 && s->project_kind != 3 && s->project_kind != 4)
        return false;
    // The old table goes before the new one is filled. The return above comes earlier and leaves
    // the old table in place, which is why next_spec_volume does not look at the table after a
    // false.
    volume_aux__free_volume_list(&f->tmp_volume_ct, &f->tmp_volumes);
    if (link)
        return volume_aux__set_tmp_volumes(s->kdv_volume_count, s->kdv_volumes, f) == 1;
    return volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, nullptr) == 1;
}

// Reloads the table on each call, for the button's state as well as for the click, so the index
// returned belongs to the table the frame holds now. An index kept from an earlier call could
// point at another volume after a reload.
int next_spec_volume(KendavorFrame* frame)
{
    if (!reload_volume_table(frame))
        return -1;
    return find_next_spec_index(&frame->frame_info);
}

void set_next_pdf_button(KendavorFrame* frame, wxWindow* window)
{
    frame_info* f = &frame->frame_info;
    bool enable;
    if (f->sheet_pdf) {
        item_set_label(window, "next_pdf", wxGetTranslation("Next Plan PDF"));
        // The last sheet has no next one: with 5 sheets, index 3 enables the button and index 4
        // does not.
        enable = frame->view.sheet_index < f->sheet_ct - 1;
    } else {
        item_set_label(window, "next_pdf", wxGetTranslation("Next Spec PDF"));
        enable = next_spec_volume(frame) >= 0;
    }
    item_enable(window, "next_pdf", enable);
}

// Searches the window's present text, then pans to the current hit. The search must come first, as
// it fills the hit list and may change the sheet that the pan works on.
void search_and_show(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    find_search_sheets(s, f, &frame->view, &frame->vector, frame->WIN_Find);
    // The search may have moved to another sheet and reopened the window
    // there, which showed its hit already; showing it again moves nothing.
    if (f->find_total_hits && frame->vector.find_hit_count)
        find_show_hit(s, f, &frame->view, &frame->vector);
}

} // namespace

void m_open_find_window(KendavorFrame* frame, const char* search_term)
{
    if (!frame || !frame->WIN_Find.get())
        return;
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* window = frame->WIN_Find;
    trace(s, __LINE__, "top of m_open_find_window");
    // While the window is marked open the call does nothing, even with a new search term; callers
    // that move to another document or sheet close it first.
    if ((!f->volume_pdf && !f->sheet_pdf) || s->find_window_open)
        return;
    load_words(frame, window);
    vector__measure_off(s, f, &frame->view, &frame->vector, false, false);
    frame->m_modeless_close_all(false, false);

    // A term that was passed in wins over the last text searched. Whichever is put into the field
    // is what find_search_sheets reads back from the window at the end.
    const bool has_term = search_term && search_term[0];
    if (has_term)
        item_set_text_quiet(window, "find_text", wxString::FromUTF8(search_term));
    else if (s->find_last_text[0])
        item_set_text_quiet(window, "find_text", wxString::FromUTF8(s->find_last_text));
    if (auto* field = ui_control<wxTextCtrl>(window, "find_text")) {
        field->SetFocus();
        field->SetInsertionPointEnd();
    }
    item_set_label(window, "find_status", wxString());
    // The step buttons stay off until a search reports hits and turns them on.
    item_enable(window, "find_prior", false);
    item_enable(window, "find_next", false);
    set_next_pdf_button(frame, window);
    // The search starts at the shown sheet, as a page number: sheet index 4 is page 5. It must be
    // set before search_and_show, which searches from this page.
    f->find_start_page = frame->view.sheet_index + 1;

    for (const char* name : {"find_prior", "find_next", "ID_close_find"})
        util_wx_fit_xrc_bitmap(1, name, window);
    window->Layout();
    window->Show();
    const wxPoint at = frame->GetPosition();
    window->Move(at.x, at.y + 60);
    // From here on a second opening returns early and m_find_close has something to close.
    s->find_window_open = 1;
    // With neither a remembered text nor a term there is nothing to look for, and the window just
    // waits for typing.
    if (s->find_last_text[0] || has_term)
        search_and_show(frame);
}

void m_find_close(KendavorFrame* frame)
{
    if (!frame)
        return;
    session_info* s = &frame->session_info;
    if (!s->find_window_open)
        return;
    s->find_window_open = 0;
    if (wxWindow* window = frame->WIN_Find.if_created())
        window->Hide();
    // A count of 0 is enough to drop the hits; the buffer stays for the next search. The view is
    // refreshed only when there were hits to take off it.
    if (frame->vector.find_hit_count) {
        frame->vector.find_hit_count = 0;
        image__refresh(s, &frame->frame_info, &frame->view, nullptr, false);
    }
}

void m_find_cancel(wxFrame* main_frame)
{
    // The cast gives null for a frame of another class, which m_find_close accepts.
    m_find_close(dynamic_cast<KendavorFrame*>(main_frame));
}

// Loads the volume, then the sheet, then opens the Find window if there is a term or `flag` is
// set. `frame` must not be null. False means that the volume or the sheet could not be set, and
// the window is then not opened.
bool m_find_goto_sheet(KendavorFrame* frame, int volume_index, int page, int flag,
                       const char* search_term, KendavorFrame* parent)
{
    session_info* s = &frame->session_info;
    if (!volume__set(s, &frame->frame_info, &frame->view, &frame->vector, volume_index, 0, frame,
                     parent ? static_cast<wxWindow*>(parent) : frame))
        return false;
    // `page` is used as a sheet index, so it counts from 0, unlike the page numbers of the search;
    // a negative one becomes 0. Only -1 counts as failure here.
    if (volume_sheet__set(s, 0, &frame->frame_info, &frame->view, &frame->vector,
                          std::max(page, 0), -1, nullptr) == -1)
        return false;
    if (search_term && search_term[0]) {
        m_open_find_window(frame, search_term);
        return true;
    }
    if (flag)
        m_open_find_window(frame);
    return true;
}

void KendavorFrame::OnFind_Text(wxCommandEvent&)
{
    // Searches again from the frame's start page, which this handler does not set itself; opening
    // the window and the steps do.
    search_and_show(this);
}

void KendavorFrame::OnFind_TextEnter(wxCommandEvent&)
{
    find_next(&session_info, &frame_info, &view, &vector, WIN_Find);
}

void KendavorFrame::OnFind_Next(wxCommandEvent&)
{
    find_next(&session_info, &frame_info, &view, &vector, WIN_Find);
}

void KendavorFrame::OnFind_Prior(wxCommandEvent&)
{
    find_prior(&session_info, &frame_info, &view, &vector, WIN_Find);
}

// For a plan sheet with its own PDF this goes to the next sheet and keeps zoom and pan; otherwise
// it goes to the next spec volume. Both ways close the window first, because m_open_find_window
// returns at once while it is marked open.
void KendavorFrame::OnFind_NextPdf(wxCommandEvent&)
{
    if (frame_info.sheet_pdf) {
        if (view.sheet_index >= frame_info.sheet_ct - 1)
            return;
        m_find_close(this);
        init_view initial{view.xform.zoom, view.xform.pan_x, view.xform.pan_y};
        if (volume_sheet__set(&session_info, 0, &frame_info, &view, &vector, view.sheet_index + 1,
                              -1, &initial) == 1)
            m_open_find_window(this);
        return;
    }
    // Looked up afresh, not remembered from when the button was enabled.
    const int next = next_spec_volume(this);
    if (next < 0)
        return;
    m_find_close(this);
    // Page index 0 with the flag set and no term: the window opens on the first sheet and takes up
    // the last text searched.
    m_find_goto_sheet(this, next, 0, 1, nullptr, this);
}

void KendavorFrame::OnFind_Close(wxCommandEvent&)
{
    m_find_close(this);
}
