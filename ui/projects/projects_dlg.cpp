// The document center: select_project, its labels, setup_projects_dialog
// and fill_proj_list (see projects_dlg.h).
#include "ui/projects/projects_dlg.h"

#include "app/app_names.h"
#include "app/document_calls.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_heading.h"
#include "core/bridge_timer.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "projects/project_lock.h"
#include "ui/projects/project_list_rules.h"
#include "ui/projects/project_lock_watch.h"
#include "ui/projects/projects_controls.h"
#include "volume/kds_project.h"
#include "volume/projects_aux.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Shows the project list dialog and keeps its rows, labels and buttons in step with the session.
// select_project resets sort and filter, sets the labels and runs setup_projects_dialog, which
// fetches and fills the list and enables the buttons for the preselected row; projects_refill
// repeats just the fill later. Rows carry their index into the session's project_list as item
// data, so a sort or a fetch makes old indexes stale and the rows must be rebuilt. The status-list
// reply is cached in the session between fills.
const int STATUS_CACHE_SECONDS = 10;
const char* const VIDEO_KEY = "/TrainingVideos/Offered/KendaStart 1";

struct column {
    const char* heading;   // null: the document name (+ suffix) or the date name
    double factor;
};

bool same_project(const project_record& p, int id, int kind, const char* path)
{
    // Id, storage kind and path must all agree, as an id alone does not identify a project here. A
    // null path compares as an empty one.
    return p.project_id == id && (int)p.kind == kind && strcmp(p.path, path ? path : "") == 0;
}

bool project_open(const session_info* s)
{
    return s->project_kind >= 1 && s->project_kind <= 4;
}

wxString ui(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.c_str());
}

// The /Show-Hide-Status/ look-ups of one rebuild: a key reads "Show" when
// missing; stored values are compared as stored, never translated.
project_hide_lookup hide_lookup(session_info* s, const char* reply, int length)
{
    // The functions stored in it keep the bare pointers s and reply, so the look-up must not
    // outlive the cached reply. fill_proj_list holds it as a local for that one fill.
    project_hide_lookup lookup;
    lookup.shown = [s](const std::string& key) {
        char value[40];
        util_wx_config_read_text(s->config, key.c_str(), value, sizeof value, "Show");
        return strcmp(value, "Show") == 0;
    };
    lookup.server_status = [reply, length](int id, std::string* name) {
        char text[41];
        // Without a reply, as in basic mode, or with a negative id the look-up fails and leaves
        // name untouched.
        if (!reply || id < 0 || !projects_aux__status_text(reply, length, id, text, sizeof text))
            return false;
        *name = text;
        return true;
    };
    unsigned char all = 0;
    util_wx_config_read_bool(s->config, "/Show-Hide-Status/All_Status", &all, 0);
    lookup.all_status = all != 0;
    return lookup;
}

void set_counter(wxStaticText* label, const char* format, int value, bool basic)
{
    if (!label)
        return;
    if (basic) {
        label->SetLabel(wxString());
        return;
    }
    label->SetLabel(wxString::Format(wxGetTranslation(format), value));
}

// The preferred project when the caller has none: the remembered selection,
// else the last check-out.
void remembered_preference(session_info* s, int* id, int* kind, std::string* path)
{
    // Kind 0 marks that no selection is remembered. The id can't serve for that, so test the kind.
    if (s->selected_project.kind != 0) {
        *id = s->selected_project.project_id;
        *kind = s->selected_project.kind;
        *path = s->selected_project.path;
        return;
    }
    // The defaults passed below stand for no earlier check-out: id 0, kind 0 and an empty path.
    int storage = 0, project_id = 0;
    util_wx_config_read_int(s->config, "/UserPreferences/Last_Checkout/Storage", &storage, 0);
    util_wx_config_read_int(s->config, "/UserPreferences/Last_Checkout/Project_ID", &project_id,
                            0);
    char text[1024];
    util_wx_config_read_text(s->config, "/UserPreferences/Last_Checkout/Path", text, sizeof text,
                             "");
    *id = project_id;
    *kind = storage;
    *path = text;
}

void set_ref(project_ref* ref, const project_record& p)
{
    // The identity is copied rather than pointed to, so the reference outlasts the freeing or
    // sorting of project_list.
    ref->project_id = p.project_id;
    ref->kind = (int)p.kind;
    util_strncpy(ref->path, p.path, sizeof ref->path);
}

} // namespace

std::string projects_doc_name(const session_info* s)
{
    return document_description_name(s->document_description);
}

std::string projects_date_name(const session_info* s)
{
    return date_description_name(s->date_description);
}

KendavorGenericList* projects_list(wxWindow* dialog)
{
    return ui_control<KendavorGenericList>(dialog, "ID_project_list");
}

int projects_first_selected(wxWindow* dialog, long* row)
{
    KendavorGenericList* list = projects_list(dialog);
    // Starting at -1 searches from the top, so with several rows selected the topmost one counts.
    long r = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    if (row)
        *row = r;
    // The result is an index into project_list, not a row number: hidden and filtered projects
    // have no row, so the two differ. The placeholder row of a search without matches holds -1 and
    // so reads as no selection, although row still receives its position.
    return r < 0 ? -1 : (int)(long)list->GetItemData(r);
}

const char* projects_status_list(session_info* s, int* length)
{
    time_t now = time(nullptr);
    // A reply aged 10 seconds is still used and one aged 11 is fetched again; a clock set back
    // also forces a fetch, as the age would be negative. After a failed fetch the cache stays
    // null, so the next call tries again. The session owns the returned text, and callers must not
    // free it or keep it past the next drop.
    if (!s->status_list_cache || now - s->status_list_time > STATUS_CACHE_SECONDS ||
        now < s->status_list_time) {
        projects_status_list_drop(s);
        int n = 0;
        s->status_list_cache = kds_project_status_list(s, &n);
        s->status_list_length = s->status_list_cache ? n : 0;
        s->status_list_time = now;
    }
    *length = s->status_list_length;
    return s->status_list_cache;
}

void projects_status_list_drop(session_info* s)
{
    // This works on an empty cache too, since free ignores null. Pointers handed out by
    // projects_status_list are dead from here on. The time stamp can stay, because a null cache
    // forces a fetch by itself.
    free(s->status_list_cache);
    s->status_list_cache = nullptr;
    s->status_list_length = 0;
}

void m_projects_labels(session_info* s, wxWindow* dialog)
{
    projects_trace(s, __LINE__, "m_projects_labels");
    const std::string doc = projects_doc_name(s);
    const std::string date = projects_date_name(s);
    ui_set_heading(dialog, "select_project_title",
                   ui(projects_tr("Kendavor Document Center - Select ") + doc));
    if (KendavorGenericList* list = projects_list(dialog)) {
        const column columns[5] = {{nullptr, 0.1944}, {"Shared", 0.0601}, {nullptr, 0.2037},
                                   {nullptr, 0.3148}, {"Note", 0.2037}};
        const std::string headings[5] = {doc + projects_tr(" Status"), projects_tr("Shared"),
                                         date, doc, projects_tr("Note")};
        // Deleting from the last column down keeps the remaining indexes valid, and clearing them
        // all lets this run again for each opening without doubling the columns.
        for (int c = list->GetColumnCount() - 1; c >= 0; c--)
            list->DeleteColumn(c);
        int width = list->GetClientSize().GetWidth();
        // With a client width of 1000 pixels the first column gets 194, the fraction of 194.4
        // being cut off.
        for (int c = 0; c < 5; c++)
            list->InsertColumn(c, ui(headings[c]), wxLIST_FORMAT_LEFT,
                               (int)(width * columns[c].factor));
    }
    std::string checkout_tip;
    if (s->basic_mode)
        checkout_tip = projects_tr("View ") + doc + projects_tr(" Volumes");
    else
        checkout_tip = projects_tr("Check out the selected ") + doc + projects_tr(" so you can") +
                       projects_tr(s->organizer_mode ? " arrange and annotate"
                                                     : " prepare quantity takeoffs");
    proj_set_tip(dialog, "ID_project_checkout", ui(checkout_tip));
    proj_set_tip(dialog, "ID_project_checkin",
                 ui(projects_tr("Check In the ") + doc + projects_tr(" you are currently working on")));
    proj_set_tip(dialog, "ID_project_new",
                 ui(projects_tr("Create a new ") + doc +
                    projects_tr(" so you can import it's documents (or Import Kendavor File)")));
    proj_set_tip(dialog, "ID_project_edit",
                 ui(projects_tr("Edit, Export or Delete the selected ") + doc));
    proj_set_tip(dialog, "ID_project_share", ui(projects_tr("Instantly Share the selected ") + doc));
    if (auto* sort = ui_control<wxRadioBox>(dialog, "ID_project_sort")) {
        sort->SetLabel(ui(doc + projects_tr(" Sort")));
        // The positions 0, 1 and 2 are the values of project_list_sort, which select_project
        // passes straight to SetSelection. Reordering these texts would mislabel the sorts.
        sort->SetString(0, ui(doc + projects_tr(" Status")));
        sort->SetString(1, ui(date + projects_tr(" (Future on Top)")));
        sort->SetString(2, ui(doc + projects_tr(" Name")));
    }
}

int fill_proj_list(session_info* s, frame_info* f, view* v, vector* vec, bool refetch,
                   KendavorGenericList* list, int preferred_id, const char* preferred_path,
                   int preferred_kind, wxStaticText* shown_label, wxStaticText* hidden_label,
                   wxStaticText* archived_label, wxWindow* parent)
{
    projects_trace(s, __LINE__, "fill_proj_list, top");
    if (!list)
        return -1;
    // An empty list is fetched even when the caller only filters or sorts, as there is nothing to
    // rebuild from.
    if (refetch || s->project_count == 0) {
        if (!projects_aux__fetch_list(s, parent)) {
            // A failed fetch leaves the dialog without rows and closes the open project, so
            // callers must read the session's project state again afterwards. The three counters
            // keep their old texts.
            list->DeleteAllItems();
            projects_aux__unload(s, f, v, vec);
            projects_trace(s, __LINE__, "fill_proj_list: the project list could not be read");
            return -1;
        }
        // Dropping the cached reply makes the status read below fetch again, so fresh projects are
        // matched against fresh statuses.
        projects_status_list_drop(s);
    }
    // The sort gets only the array and its length, so the chosen order has to travel inside each
    // record.
    for (int i = 0; i < s->project_count; i++)
        s->project_list[i].sort_mode = (uint32_t)s->project_list_sort;
    projects_aux__sort(s->project_list, s->project_count);
    list->DeleteAllItems();

    std::string pref_path = preferred_path ? preferred_path : "";
    // The kind alone decides whether the caller has a preference: id 12 with kind 0 is replaced by
    // the remembered project, id and path included.
    if (preferred_kind < 1 || preferred_kind > 4)
        remembered_preference(s, &preferred_id, &preferred_kind, &pref_path);

    const char* reply = nullptr;
    int reply_length = 0;
    // Basic mode goes on with a null reply. Otherwise a missing reply ends the fill with the rows
    // already deleted and the counters unchanged, and the caller sees the same -1 as for a failed
    // fetch.
    if (!s->basic_mode) {
        reply = projects_status_list(s, &reply_length);
        if (!reply) {
            projects_trace(s, __LINE__, "fill_proj_list: no project status list");
            return -1;
        }
    }
    const project_hide_lookup lookup = hide_lookup(s, reply, reply_length);
    const bool open = project_open(s);
    const bool grey = open && !s->basic_mode;
    int shown = 0, hidden = 0;
    long selected_row = -1;
    int selected_index = -1;

    // Freeze and Thaw must stay paired, so the loop may skip projects but must not return.
    list->Freeze();
    for (int i = 0; i < s->project_count; i++) {
        project_record& p = s->project_list[i];
        // A project the filter rejects counts neither as shown nor as hidden.
        if (!projects_rules__filter_matches(s->project_filter, p.name, p.note))
            continue;
        bool own = (s->project_kind == 3 || s->project_kind == 4) &&
                   same_project(p, s->project.project_id, s->project.kind, s->project.path);
        // The text goes into the list record itself, before the location is worked out from that
        // record. setup_projects_dialog later tests the same field when it sets the buttons.
        if (own)
            util_strncpy(p.status, s->basic_mode ? projects_tr("Viewing").c_str()
                                                 : projects_tr("Checked-Out").c_str(),
                         sizeof p.status);
        // Projects of these kinds carry their status as text, so its id is looked up anew in the
        // current reply at each fill, before the location is worked out.
        if (p.kind != project_kind_server && !s->basic_mode)
            p.proj_status_id = projects_aux__status_index(reply, reply_length, p.proj_status);
        project_row_location where = projects_rules__location(p, s->basic_mode != 0, lookup);
        if (where.hidden) {
            // A hidden project never reaches the preference test below, so it can't be preselected
            // even when it is the preferred one.
            hidden++;
            continue;
        }
        long row = list->InsertItem(list->GetItemCount(), ui(where.text));
        if (p.kind == project_kind_server)
            list->SetItem(row, 1, ui(projects_rules__shared_text(p.review, p.priv_url, p.shared)));
        list->SetItem(row, 2, ui(projects_rules__date_text(p.bid_date, p.bid_time, p.bid_zone)));
        list->SetItem(row, 3, wxString::FromUTF8(p.name));
        list->SetItem(row, 4, wxString::FromUTF8(p.note));
        // With project 0 hidden, project 1 sits in row 0 and carries 1; reading the project back
        // needs this value, not the row.
        list->SetItemData(row, i);
        shown++;
        if (grey && !same_project(p, s->project.project_id, s->project.kind, s->project.path))
            list->SetItemTextColour(row, wxColour(128, 128, 128));
        if (same_project(p, preferred_id, preferred_kind, pref_path.c_str())) {
            selected_row = row;
            selected_index = i;
            // The row above is only a first choice for the neighbour, kept when the preferred
            // project turns out to be the last row.
            if (row > 0)
                set_ref(&s->neighbour_project,
                        s->project_list[list->GetItemData(row - 1)]);
        } else if (selected_row >= 0 && row == selected_row + 1) {
            // The row below replaces the one above: with the preferred project in row 4 the
            // neighbour is first row 3, then row 5. If it is the only row, neighbour_project keeps
            // its earlier value.
            set_ref(&s->neighbour_project, p);
        }
    }
    // This also happens when the filter matches nothing but hidden projects. The item data of -1
    // keeps the row from being taken for project 0.
    if (list->GetItemCount() == 0 && s->project_filter[0]) {
        long row = list->InsertItem(0, wxString());
        list->SetItem(row, 3, wxGetTranslation("*** Zero Projects match Search ***"));
        list->SetItem(row, 4, wxGetTranslation("Clear filter to see projects"));
        list->SetItemData(row, -1);
    }
    list->Thaw();
    list->Enable(!grey);
    if (selected_row >= 0 && selected_row < list->GetItemCount()) {
        list->SetItemState(selected_row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // Scrolling aims ten rows past the selection so that it does not end up at the bottom
        // edge: of 40 rows, selecting row 5 brings row 15 into view, and selecting row 35 is held
        // to the last row, 39.
        long below = selected_row + 10;
        list->EnsureVisible(below < list->GetItemCount() ? below : list->GetItemCount() - 1);
    }
    const bool basic = s->basic_mode != 0;
    set_counter(shown_label, "Shown:  %d", shown, basic);
    set_counter(hidden_label, "Hidden: %d", hidden, basic);
    set_counter(archived_label, "Archived: %d", s->archived_count, basic);
    projects_trace(s, __LINE__, "fill_proj_list, bottom");
    // -1 here means that the preferred project got no row, because it is absent, filtered out or
    // hidden; the list may still be full.
    return selected_index;
}

int projects_refill(KendavorFrame* frame, bool refetch, bool prefer_current)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_Projects;
    int id = 0, kind = 0;
    const char* path = "";
    // Without prefer_current the kind stays 0, which makes the fill use the remembered project.
    // The same happens when the session has no project open.
    if (prefer_current) {
        id = s->project.project_id;
        kind = s->project_kind;
        path = s->project.path;
    }
    int index = fill_proj_list(s, &frame->frame_info, &frame->view, &frame->vector, refetch,
                               projects_list(dialog), id, path, kind,
                               ui_control<wxStaticText>(dialog, "shown_count"),
                               ui_control<wxStaticText>(dialog, "hidden_count"),
                               ui_control<wxStaticText>(dialog, "archived_count"), dialog);
    // A filter or a sort shows the same projects: their locks were read
    // when the list was fetched, and the watch already waits for them.
    if (refetch)
        projects_lock_watch(frame);
    return index;
}

int setup_projects_dialog(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* dialog,
                          wxWindow* parent)
{
    projects_trace(s, __LINE__, "setup_projects_dialog");
    wxBusyCursor busy;
    // The list is always fetched here, and an open project is preferred. With none open, kind 0
    // hands the choice to the remembered project.
    int index = fill_proj_list(s, f, v, vec, true, projects_list(dialog), s->project.project_id,
                               s->project.path, project_open(s) ? s->project_kind : 0,
                               ui_control<wxStaticText>(dialog, "shown_count"),
                               ui_control<wxStaticText>(dialog, "hidden_count"),
                               ui_control<wxStaticText>(dialog, "archived_count"), parent);
    // After the fill: a list the server garbled unloads the open project.
    const bool open = project_open(s);
    const bool basic = s->basic_mode != 0;
    bool checkout = true, edit = true;
    // This test must come first, because the branches below index project_list. Outside basic mode
    // an open project turns both buttons off whatever row is selected.
    if (index < 0 || (open && !basic)) {
        checkout = edit = false;
    } else if (!open && !basic && s->project_list[index].status[0]) {
        // A status text on the preselected project blocks both buttons while no project is open.
        checkout = edit = false;
    } else {
        // Basic mode can open any preselected project, but edits only those not of the server
        // kind.
        edit = !(basic && s->project_list[index].kind == project_kind_server);
    }
    proj_enable(dialog, "ID_project_checkout", checkout);
    proj_enable(dialog, "ID_project_edit", edit);
    const bool working = open && !basic;
    proj_enable(dialog, "proj_filter", !working);
    proj_enable(dialog, "ID_project_checkin", working);
    proj_enable(dialog, "ID_project_new", !working);
    proj_enable(dialog, "ID_hide_proj", !working);
    proj_enable(dialog, "ID_select_file", !working);
    proj_set_label(dialog, "ID_project_checkout",
                   wxGetTranslation(basic ? "Open Project" : "Check Out"));
    // There is no frame parameter, so the lock watch goes through the dialog's owner; a dialog
    // without one gets no watch.
    if (auto* owned = dynamic_cast<KendavorDialog*>(dialog))
        if (owned->owner)
            projects_lock_watch(owned->owner);
    return index;
}

void select_project(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "select_project");
    // Outside basic mode a negative user id ends the call before the dialog is touched, and
    // nothing is shown.
    if (s->user_id < 0 && !s->basic_mode)
        return;
    wxWindow* dialog = frame->DLG_Projects;
    if (!dialog)
        return;
    proj_show(dialog, "ID_hide_proj", !s->basic_mode);
    proj_enable(dialog, "ID_project_share", !s->basic_mode && !s->view_only_project);

    long long stored = 1;
    util_wx_config_read_int64(s->config, "/UserPreferences/Project_List_Sort", &stored, 1);
    // The stored number passes through the rule before it serves as the radio box position and the
    // sort order. A missing setting reads as 1, the date sort.
    s->project_list_sort = projects_rules__sort_choice((long)stored);
    if (auto* sort = ui_control<wxRadioBox>(dialog, "ID_project_sort"))
        sort->SetSelection(s->project_list_sort);

    if (auto* filter = ui_control<wxTextCtrl>(dialog, "proj_filter")) {
        filter->SetMaxLength(20);
        // ChangeValue sends no text event, so clearing the field starts no refill. The session's
        // copy of the filter therefore has to be cleared by hand below.
        filter->ChangeValue(wxString());
    }
    s->project_filter[0] = 0;

    // The columns must exist before the fill, which writes texts into columns 0 to 4.
    m_projects_labels(s, dialog);
    volume_zad__read_lock_setting(s->config);
    // The fill reads the sort and filter set above, so it can't move up; project_count, tested
    // below, is current only after it.
    setup_projects_dialog(s, &frame->frame_info, &frame->view, &frame->vector, dialog, frame);

    char origin[160];
    util_wx_config_read_text(s->config, "/Server/WebOrigin", origin, sizeof origin, "");
    if (s->project_count < 2 && origin[0]) {
        int offered = 0;
        util_wx_config_read_int(s->config, VIDEO_KEY, &offered, 0);
        // The stored counts 0, 1 and 2 pass, so the video is offered three times at most. A
        // missing configuration ends the test before the daily check.
        if (s->config && util_wx_first_time_today(s->config, "Offer KendaStart 1") &&
            offered <= 2) {
            util_strncpy(s->pending_offer_text,
                         projects_tr("Would you like to watch a video:\nGetting your first "
                                     "project into Kendavor?\n\n  (three minutes)\n\nYou may "
                                     "watch it later by pressing the help button.")
                             .c_str(),
                         sizeof s->pending_offer_text);
            std::string url = std::string(origin) + "/presenting/kendastart1/";
            util_strncpy(s->pending_offer_url, url.c_str(), sizeof s->pending_offer_url);
            // The offer is only queued for the main timer, since the dialog is not on screen yet.
            // Recording the dialog lets OnProject_ModalClose withdraw an offer that is still
            // waiting.
            s->pending_offer_parent = dialog;
            timer_stop(s->timer_main);
            timer_start_continuous(s->timer_main, 400);
            // The offer counts once queued, even if the dialog closes before it appears.
            util_wx_config_write_int(s->config, VIDEO_KEY, offered + 1);
            util_wx_config_flush(s->config);
        }
    }
    util_wx_fit_xrc_bitmap(0, "ID_refresh_projs", dialog);
    util_wx_fit_xrc_bitmap(0, "ID_project_share", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_project_help", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_projects", dialog);
    dialog->Centre(wxBOTH);
    // The end code arrives through the window-modal close event, not as a return value. Where the
    // platform has no window-modal dialogs this call runs its own loop until the dialog closes, so
    // all preparation has to come before it.
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}
