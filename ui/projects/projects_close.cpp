// What happens when the document center closes: a whole-project copy the
// edit dialog left waiting, then the action of the end code (open the
// selected project, a single document, a new project, the bulk archive,
// the phases, the file-server options, or just close).
#include "app/document_calls.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "app/session_calls.h"
#include "core/bridge_message_box.h"
#include "core/bridge_timer.h"
#include "core/util_string.h"
#include "projects/zad_copy_from_server.h"
#include "projects/zad_copy_to_server.h"
#include "ui/sheets/pdf_password.h"
#include "ui/projects/project_delete.h"
#include "ui/projects/phases_dlg.h"
#include "ui/projects/project_dialogs.h"
#include "ui/projects/project_lock_watch.h"
#include "ui/projects/projects_dlg.h"
#include "ui/projects/project_options.h"
#include "ui/projects/bulk_archive.h"
#include "ui/session/project_checkout.h"
#include "volume/projects_aux.h"

#include <wx/filedlg.h>

#include <cstdio>
#include <string>

namespace {

enum {
    END_PHASES = -31807,
    END_OPEN = -31840,
    END_SELECT_FILE = -31845,
    END_OPTIONS = -31857,
    END_BULK_ARCHIVE = -31858,
    END_NEW = -31895,
};

void tell(KendavorFrame* frame, const char* text, const char* caption)
{
    MessageBox_replace(projects_tr(text).c_str(), projects_tr(caption).c_str(),
                       MB_OK | MB_ICON_INFORMATION, frame);
}

void release_toolbar(KendavorFrame* frame)
{
    frame->frame_info.toolbar_hold = 0;
    update_toolbar(&frame->session_info, &frame->frame_info, &frame->view, 0);
}

// The whole-project copy chosen in the edit dialog, on its list entry.
void run_pending_copy(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    int copy = s->pending_copy;
    int index = s->pending_copy_index;
    s->pending_copy = 0;
    if (!s->project_list || index < 0 || index >= s->project_count) {
        projects_trace(s, __LINE__, "pending copy: its project is no longer listed");
        return;
    }
    project_record project = s->project_list[index];
    frame_info* f = &frame->frame_info;
    if (copy == 4) {
        volume_zad_copy_to_server(s, &frame->vector, &project, frame);
    } else if (copy == 2 || copy == 3) {
        volume_zad_copy__server_to_zad(s, f, &frame->view, &frame->vector, &project, copy == 2,
                                       false, nullptr, 1, 1, frame);
    } else if (copy == 1) {
        bool exported = volume_zad_copy__server_to_zad(s, f, &frame->view, &frame->vector,
                                                       &project, false, true, nullptr, 1, 1,
                                                       frame);
        if (s->archive_move) {
            if (!exported)
                tell(frame, "Error exporting project.", "Edit Project");
            else if (m_delete_project(s, f, &frame->view, &frame->vector, &project, frame))
                tell(frame, "Done Moving project to .zad file (Archive).", "Edit Project");
        }
    }
}

void open_single_document(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    projects_trace(s, __LINE__, "select_project: opening a single document");
    projects_aux__unload(s, &frame->frame_info, &frame->view, &frame->vector);
    if (frame->peek_frame)
        frame->peek_frame->m_unload_and_hide();
    if (!s->basic_mode)
        tell(frame,
             "Opening an individial file is a utility function.\nTo build an estimate, create a "
             "New project\nand save the files into it.",
             "Kendavor");
    wxFileDialog chooser(frame, wxGetTranslation("Select Image"), wxString(), wxString(),
                         wxFileSelectorDefaultWildcardStr, wxFD_OPEN | wxFD_CHANGE_DIR);
    if (chooser.ShowModal() != wxID_OK)
        return;
    std::string path(chooser.GetPath().utf8_str());
    int password_needed = 0, login_needed = 0;
    file_load_random_file(s, &frame->frame_info, &frame->view, &frame->vector, path.c_str(),
                          &password_needed, &login_needed, s->pdf2image_path, frame);
    if (password_needed) {
        m_pdf_password_dlg(frame, path.c_str());
        return;
    }
    // Also after a failed open: a project folder that could not be opened
    // asks for the document center back, and only the follow-up brings it.
    frame->m_after_load_show_sheet();
}

// Checks the project of list entry `index` out; the Select Sheet dialog
// follows on the main timer's next tick.
void open_project(KendavorFrame* frame, int index)
{
    session_info* s = &frame->session_info;
    project_record project = s->project_list[index];
    bool opened = project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &project,
                                   frame);
    projects_aux__free_list(s);
    if (!opened) {
        select_project(frame);
        return;
    }
    timer_stop(s->timer_main);
    s->pending_select_sheet = 1;
    timer_start_continuous(s->timer_main, 250);
    release_toolbar(frame);
}

} // namespace

void projects_close_action(KendavorFrame* frame, int code);

void KendavorFrame::OnProject_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!projects_frame_live(&session_info))
        return;
    const int code = event.GetReturnCode();
    char line[48];
    snprintf(line, sizeof line, "select_project, rc = %d", code);
    projects_trace(&session_info, __LINE__, line);
    projects_lock_watch_stop(this);
    // The first-project video is offered over the document center: once it
    // has closed, an offer still waiting for the main timer would open over
    // nothing and hold up whatever the user does next.
    if (session_info.pending_offer_parent == DLG_Projects) {
        session_info.pending_offer_text[0] = 0;
        session_info.pending_offer_url[0] = 0;
        session_info.pending_offer_parent = nullptr;
    }
    // What follows may show the document center again or another dialog:
    // after this dialog's modal loop has ended (GTK runs them nested).
    CallAfter([this, code] { projects_close_action(this, code); });
}

void projects_close_action(KendavorFrame* frame, int code)
{
    ::session_info* s = &frame->session_info;
    if (!projects_frame_live(s))
        return;
    if (s->pending_copy) {
        run_pending_copy(frame);
        select_project(frame);
        return;
    }
    if (code == END_BULK_ARCHIVE) {
        projects_archive__do_bulk(s, &frame->frame_info, &frame->view, &frame->vector,
                                  projects_list(frame->DLG_Projects), frame);
        select_project(frame);
        return;
    }
    if (code == wxID_CANCEL) {
        projects_aux__free_list(s);
        release_toolbar(frame);
        return;
    }
    if (code == END_OPTIONS) {
        m_file_server_dlg(frame);
        return;
    }
    int index = projects_first_selected(frame->DLG_Projects);
    bool listed = s->project_list && index >= 0 && index < s->project_count;
    if (code == END_PHASES || code == END_OPEN) {
        // Both act on the selected row; without one the document center
        // comes back rather than acting on no project.
        if (!listed) {
            projects_trace(s, __LINE__, "select_project: no project row selected");
            select_project(frame);
            return;
        }
        if (code == END_PHASES) {
            s->new_project_mode = 1;
            const project_record& p = s->project_list[index];
            std::string title = p.name;
            s->selected_project.project_id = p.project_id;
            s->selected_project.kind = (int)p.kind;
            util_strncpy(s->selected_project.path, p.path, sizeof s->selected_project.path);
            // The list stays: the phases dialog works on the selected
            // project, and the document center comes back after it.
            if (!m_phases_dlg(frame, title.c_str()))
                select_project(frame);
        } else {
            open_project(frame, index);
        }
        return;
    }
    projects_aux__free_list(s);
    if (code == END_SELECT_FILE) {
        open_single_document(frame);
    } else if (code == END_NEW) {
        // A new project from here never carries a download's values.
        new_project_request_clear(s);
        m_new_project_dlg(frame, 1);
    } else {
        release_toolbar(frame);
    }
}
