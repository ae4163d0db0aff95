// New projects made through the document center's New on the real main
// frame: a local project with the account's standard phases listed and
// opened; the fields as each store keeps them; an imported project file
// selected in the list that comes back.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"

#include "projects/project_lock.h"
#include "ui/projects/project_new_close.h"
#include "volume/kds_account.h"
#include "volume/projects_aux.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/radiobox.h>

#include <cstdio>
#include <cstring>

namespace {

struct new_project_fields {
    std::string title, note, date, time, zone;
    int location = 1;  // 0 server, 1 local drive, 2 file server
    int phases = 0;    // 0 none, 1 custom, 2 standard
    int status = 0;
};

// The document center's New, the fields typed into New Project, Create;
// `back` runs on the document center the creation brings back, which is
// then closed.
void create_through_new(KendavorFrame* frame, const new_project_fields& f,
                        std::function<void(wxWindow*)> back)
{
    bool created = false, back_closed = false;
    with_document_center(frame, [&](wxWindow* center) {
        window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
            window_test_type(dialog, "ID_project_title", f.title);
            window_test_type(dialog, "ID_project_note", f.note);
            window_test_type(dialog, "ID_project_bid_date", f.date);
            window_test_type(dialog, "proj_bid_time", f.time);
            window_test_type(dialog, "proj_bid_zone", f.zone);
            window_test_choose(dialog, "ID_new_location", f.location);
            window_test_choose(dialog, "phases_radio_box", f.phases);
            window_test_choose(dialog, "proj_new_project_status", f.status);
            close_document_center_when_back(&back_closed, back);
            window_test_click(dialog, "ID_ProjectCreate");
            created = true;
        });
        window_test_click(center, "ID_project_new");
    });
    ASSERT_TRUE(window_test_run_until([&] { return created && back_closed; }));
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
}

// The listed project named `name` (fetched afresh from every store).
bool find_project(KendavorFrame* frame, const std::string& name, project_record* out)
{
    session_info* s = &frame->session_info;
    if (!projects_aux__fetch_list(s, frame))
        return false;
    bool found = false;
    for (int i = 0; i < s->project_count && !found; i++)
        if (name == s->project_list[i].name) {
            *out = s->project_list[i];
            found = true;
        }
    projects_aux__free_list(s);
    return found;
}

void set_standard_phases(session_info* s, const std::vector<std::string>& names)
{
    s->standard_phase_count = (int)names.size();
    for (size_t k = 0; k < names.size(); k++)
        util_strncpy(s->standard_phases[k].name, names[k].c_str(),
                     sizeof s->standard_phases[k].name);
    s->standard_phases_changed = 1;
    ASSERT_EQ(1, kds_set_account_phases(s, nullptr));
}

} // namespace

// "Site Office", local, standard phases: listed when the document center
// comes back, opened from it, its phases in its project file and the open
// project.
TEST(NewProjectWindow, SiteOfficeWithStandardPhasesIsListedAndOpensWithThem)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    set_standard_phases(s, {"Base Bid", "Alternate 1", "Alternate 2"});
    new_project_fields f;
    f.title = "Site Office";
    f.note = "portable units";
    f.date = "06/15/2027";
    f.phases = 2;
    create_through_new(frame, f, [](wxWindow*) {});
    ASSERT_EQ(project_kind_local, s->selected_project.kind);
    const std::string path = s->selected_project.path;
    std::string xml = kd_test_read_file(path + "/project.xml");
    for (const char* phase : {"Base Bid", "Alternate 1", "Alternate 2"})
        EXPECT_NE(std::string::npos, xml.find(std::string("<Phase>") + phase + "</Phase>"))
            << xml;
    EXPECT_EQ(0, s->project_kind) << "the phases step leaves no project open";
    EXPECT_EQ(0, volume_zad__lock_is_live(path.c_str(), 0));

    // Listed, then opened by a double click's code.
    with_document_center(frame, [&](wxWindow* center) {
        long row = row_of(center, "Site Office");
        ASSERT_GE(row, 0);
        EXPECT_EQ("Local", project_cell(center, row, 0).substr(0, 5));
        EXPECT_EQ("portable units", project_cell(center, row, 4));
        select_rows(center, {row});
        window_test_click(center, "ID_project_checkout");
    });
    ASSERT_TRUE(window_test_run_until([&] { return s->project_kind == project_kind_local; }));
    EXPECT_EQ(path, std::string(s->project.path));
    ASSERT_EQ(3, s->project.phase_count);
    EXPECT_STREQ("Alternate 2", s->project.phases[2].name);
    EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
    EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_SelectSheet); }));
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
}

// Each store keeps the typed fields alike: time and zone in capitals, the
// first status entry as no status (position 0 for the
// server); the file-server project is a sound archive.
TEST(NewProjectWindow, EachStoreKeepsTheFieldsAsTyped)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    struct {
        int location;
        const char* title;
        unsigned kind;
        const char* place;
    } stores[] = {
        {0, "Fields Server", project_kind_server, "KD Server"},
        {1, "Fields Local", project_kind_local, "Local"},
        {2, "Fields File Server", project_kind_file_server, "File Server"},
    };
    for (const auto& store : stores) {
        new_project_fields f;
        f.title = store.title;
        f.note = "line one\nline two";
        f.date = "6/15/2027";
        f.time = "2:30 pm";
        f.zone = "est";
        f.location = store.location;
        create_through_new(frame, f, [&](wxWindow* center) {
            long row = row_of(center, store.title);
            ASSERT_GE(row, 0) << store.title;
            EXPECT_EQ(store.place, project_cell(center, row, 0).substr(0, strlen(store.place)));
        });
        project_record p = {};
        ASSERT_TRUE(find_project(frame, store.title, &p)) << store.title;
        EXPECT_EQ(store.kind, p.kind) << store.title;
        // The stores differ only in a leading zero of the month.
        std::string date = p.bid_date;
        EXPECT_EQ("6/15/2027", date[0] == '0' ? date.substr(1) : date) << store.title;
        EXPECT_STREQ("2:30 PM", p.bid_time) << store.title;
        EXPECT_STREQ("EST", p.bid_zone) << store.title;
        EXPECT_STREQ("line one line two", p.note) << store.title;
        EXPECT_EQ(0, p.proj_status_id) << store.title;
        if (store.kind == project_kind_file_server) {
            EXPECT_NE(std::string::npos, std::string(p.path).find(".zad")) << p.path;
            EXPECT_EQ(0, system(("unzip -tq '" + std::string(p.path) + "' >/dev/null").c_str()));
        }
        if (store.kind == project_kind_server)
            EXPECT_EQ(p.project_id, s->selected_project.project_id);
    }
}

// Import Old: the document center comes back with the imported project
// selected, not the row chosen before New.
TEST(NewProjectWindow, AnImportedProjectIsTheOneSelectedWhenTheListComesBack)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    make_project(s, "Harbor Clinic", "east wing", "Bidding");
    // A file-server archive taken out of the file server: only its import
    // is listed.
    const std::string made = make_project(s, "Depot Annex", "imported", "", true);
    const std::string archive = kd_test_make_dir("import") + "/depot.zad";
    ASSERT_EQ(0, rename(made.c_str(), archive.c_str()));

    window_test_answers answers;
    bool imported = false, back_closed = false;
    std::string chosen, selected, place;
    with_document_center(frame, [&](wxWindow* center) {
        long clinic = row_of(center, "Harbor Clinic");
        ASSERT_GE(clinic, 0);
        select_rows(center, {clinic});
        chosen = s->selected_project.path;
        window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
            close_document_center_when_back(&back_closed, [&](wxWindow* back) {
                long row = project_list(back)->GetNextItem(-1, wxLIST_NEXT_ALL,
                                                           wxLIST_STATE_SELECTED);
                if (row >= 0) {
                    selected = project_cell(back, row, 3);
                    place = project_cell(back, row, 0);
                }
                kd_screenshot_window(back, "DLG_Projects_after_import.png");
            });
            window_test_answer_file_dialog(archive);
            window_test_click(dialog, "ID_ProjectImport");
            imported = true;
        });
        window_test_click(center, "ID_project_new");
    });
    ASSERT_TRUE(window_test_run_until([&] { return imported && back_closed; }));
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));
    EXPECT_EQ(std::vector<std::string>{"Successfully Imported Project as LOCAL.\n(Edit project "
                                       "location to copy to server.)"},
              answers.texts);
    EXPECT_NE("", chosen) << "a row was chosen before New";
    EXPECT_EQ("Depot Annex", selected);
    EXPECT_EQ("Local", place.substr(0, 5));
    EXPECT_EQ(project_kind_local, s->selected_project.kind);
    EXPECT_EQ(-1, s->selected_project.project_id);
}
