// The Arrange Volumes dialog on the real main frame, reached from Select
// Sheet's Edit Vol and its Arrange button: a block picked with real mouse
// clicks, moves stored in a local project.xml and sent to the stand-in
// server, the grey pictures of disabled moves, the relays to Select Sheet
// through the main timer, moving volumes into another server project, and
// merging with automatic numbering on the server and in a local project.
#include "tests/windows/volume_projects.h"
#include "tests/windows/document_center_steps.h"

#include "tests/support/screen_capture.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_store.h"

#include "app/generic_list.h"
#include "ui/sheets/volume_arrange.h"
#include "ui/sheets/volume_move.h"
#include "ui/sheets/volume_number.h"
#include "volume/kds_account.h"
#include "volume/kds_project.h"
#include "volume/projects_aux.h"
#include "volume/volume_aux.h"

#include <wx/radiobox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>

namespace {

using names = std::vector<std::string>;

// Inside Select Sheet: chooses volume row `row`, opens Edit Volume and its
// Arrange Volumes, and runs `act` there.
void in_arrange_volumes(KendavorFrame* frame, wxWindow* select, int row,
                        std::function<void(wxWindow*)> act)
{
    window_test_select_row(select, "ID_volumes_list", row);
    window_test_when_shown("DLG_EditVolume",
                           [](wxWindow* d) { window_test_click(d, "ID_EditVolumeArrange"); });
    bool ran = false;
    window_test_click(select, "ID_edit_volume");
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_EditVolume); }));
    window_test_when_shown("DLG_ArrangeVolumes", [&](wxWindow* d) {
        act(d);
        ran = true;
    });
    EXPECT_TRUE(window_test_run_until([&] { return ran; }));
}

// A real left click in row `row` of the list.
void click_row(wxWindow* d, long row)
{
    window_test_mouse_click_row(window_test_control<KendavorGenericList>(d, "ID_arrangevols_list"), row);
}

// The most any pixel of the button's picture differs between its colour
// channels: 0 for a grey picture.
int colourfulness(const wxImage& shot, wxWindow* dialog, wxWindow* button)
{
    const wxPoint origin = dialog->GetScreenPosition();
    const wxRect r = button->GetScreenRect();
    int most = 0;
    for (int y = r.y - origin.y + 3; y < r.GetBottom() - origin.y - 3; y++)
        for (int x = r.x - origin.x + 3; x < r.GetRight() - origin.x - 3; x++) {
            if (x < 0 || y < 0 || x >= shot.GetWidth() || y >= shot.GetHeight())
                continue;
            const int c[3] = {shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
            most = std::max(most, *std::max_element(c, c + 3) - *std::min_element(c, c + 3));
        }
    return most;
}

std::vector<volume_spec> numbered(int first, int last)
{
    std::vector<volume_spec> out;
    for (int i = first; i <= last; i++)
        out.push_back({"V" + std::to_string(i)});
    return out;
}

} // namespace

TEST(ArrangeVolumesWindow, ClicksPickABlockAndMovesAreStoredInTheProject)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project(numbered(2, 7), &folder);
    ASSERT_TRUE(frame);
    wxImage before;
    ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
        in_arrange_volumes(frame, select, 0, [&](wxWindow* d) {
            EXPECT_EQ("Window Test", std::string(
                window_test_find_control(d, "project_name_label")->GetLabel().utf8_str()));
            EXPECT_EQ((std::vector<long>{0}), volume_list_selected(d, "ID_arrangevols_list"));
            EXPECT_FALSE(volume_control_enabled(d, "ID_vol_move_top"));
            EXPECT_FALSE(volume_control_enabled(d, "ID_arrangevols_merge"));
            EXPECT_FALSE(volume_control_enabled(d, "ID_arrangevols_proj"));  // local
            before = kd_capture_window(d);
            window_test_click(d, "unselect_vols");
            EXPECT_TRUE(volume_list_selected(d, "ID_arrangevols_list").empty());
            // Clicks on rows 2 and 6 select the block 2..6.
            click_row(d, 2);
            click_row(d, 6);
            EXPECT_EQ((std::vector<long>{2, 3, 4, 5, 6}),
                      volume_list_selected(d, "ID_arrangevols_list"));
            EXPECT_TRUE(volume_control_enabled(d, "ID_vol_move_up"));
            EXPECT_FALSE(volume_control_enabled(d, "ID_vol_move_down"));  // the last row
            EXPECT_TRUE(volume_control_enabled(d, "ID_arrangevols_merge"));
            const wxImage shot = kd_screenshot_window(d, "DLG_ArrangeVolumes.png", &before);
            // A disabled move shows a grey picture, an enabled one its colours.
            EXPECT_LE(colourfulness(shot, d, window_test_find_control(d, "ID_vol_move_down")), 12);
            EXPECT_GT(colourfulness(shot, d, window_test_find_control(d, "ID_vol_move_up")), 40);

            window_test_click(d, "ID_vol_move_upward");  // clamps to 2 places: to the top
            EXPECT_EQ((names{"V3", "V4", "V5", "V6", "V7", "Plans", "V2"}),
                      stored_volume_names(folder));
            EXPECT_EQ((std::vector<long>{0, 1, 2, 3, 4}),
                      volume_list_selected(d, "ID_arrangevols_list"));
            window_test_click(d, "ID_vol_move_down");
            EXPECT_EQ((names{"Plans", "V3", "V4", "V5", "V6", "V7", "V2"}),
                      stored_volume_names(folder));
            EXPECT_EQ((std::vector<long>{1, 2, 3, 4, 5}),
                      volume_list_selected(d, "ID_arrangevols_list"));
            window_test_click(d, "ID_vol_move_bottom");
            EXPECT_EQ((names{"Plans", "V2", "V3", "V4", "V5", "V6", "V7"}),
                      stored_volume_names(folder));
            // Select Sheet's list shows the stored order too.
            EXPECT_EQ(0u, volume_list_column(select, "ID_volumes_list", 1)[1].find("V2"));
            window_test_click(d, "ID_arrangevols_continue");
        });
        ASSERT_TRUE(window_test_run_until(
            [&] { return !window_test_is_open(frame->DLG_ArrangeVolumes); }));
        window_test_pump(100);
        // Back in Select Sheet, with viewing and editing sheets disabled.
        EXPECT_TRUE(window_test_is_open(frame->DLG_SelectSheet));
        EXPECT_FALSE(volume_control_enabled(select, "ID_open_sheet"));
        EXPECT_FALSE(volume_control_enabled(select, "ID_peek"));
        EXPECT_FALSE(volume_control_enabled(select, "ID_edit_sheets"));
        window_test_click(select, "ID_close_sheets");
    }));
    // The order survives a fresh read of the project.
    EXPECT_EQ((names{"Plans", "V2", "V3", "V4", "V5", "V6", "V7"}), stored_volume_names(folder));
}

TEST(ArrangeVolumesWindow, NewVolumeEndsSelectSheetThroughTheTimer)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project(numbered(2, 3), &folder);
    ASSERT_TRUE(frame);
    std::chrono::steady_clock::time_point pressed;
    bool new_volume_seen = false;
    bool back = false;
    double waited_ms = 0;
    ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
        in_arrange_volumes(frame, select, 1, [&](wxWindow* d) {
            window_test_when_shown("DLG_NewVolume", [&](wxWindow* n) {
                waited_ms = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - pressed)
                                .count();
                new_volume_seen = true;
                // Closing New Volume brings Select Sheet back through the
                // timer, on a slow machine while volumes_in_select_sheet
                // still waits: its close is ready before.
                window_test_when_shown("DLG_SelectSheet", [&](wxWindow* chooser) {
                    back = true;
                    window_test_click(chooser, "ID_close_sheets");
                });
                window_test_click(n, "ID_close_newvol");
            });
            pressed = std::chrono::steady_clock::now();
            window_test_click(d, "ID_arrangevols_new");
        });
        // Select Sheet ends by itself; New Volume follows it.
    }));
    ASSERT_TRUE(window_test_run_until([&] { return new_volume_seen; }));
    EXPECT_GE(waited_ms, 240);
    EXPECT_TRUE(window_test_run_until(
        [&] { return back && !window_test_is_open(frame->DLG_SelectSheet); }));
    window_test_pump(100);
}

// A server project of four volumes, its table loaded into the frame.
struct server_volumes {
    KendavorFrame* frame;
    kdserver* server;
    int project_id;
    std::vector<int> ids;
};

server_volumes open_server_volumes(int project_id, const names& volume_names)
{
    server_volumes out{window_test_frame(), nullptr, project_id, {}};
    window_test_close_project(out.frame);
    EXPECT_TRUE(window_test_sign_in(out.frame));
    out.server = window_test_server();
    session_info* s = &out.frame->session_info;
    int sort = 1;
    for (const std::string& name : volume_names) {
        kdserver_volume v;
        v.project_id = project_id;
        v.name = name;
        v.sort = sort++;
        out.ids.push_back(kdserver_add_volume(out.server, v));
    }
    s->project_kind = 1;
    s->project.project_id = project_id;
    s->phase_count = 2;
    EXPECT_EQ(1, volume_aux__load_volume_list(s, &out.frame->frame_info, &out.frame->view,
                                              &out.frame->vector, out.frame));
    kdserver_clear_requests(out.server);
    return out;
}

void close_server_volumes(server_volumes& p)
{
    session_info* s = &p.frame->session_info;
    s->project_kind = 0;
    s->project.project_id = 0;
    s->phase_count = 0;
    s->auto_number_volumes = 0;
    kdserver_clear_faults(p.server);
}

names server_order(const server_volumes& p, int project_id)
{
    std::vector<kdserver_volume> volumes;
    kdserver_get_volumes(p.server, project_id, &volumes);
    names out;
    for (const kdserver_volume& v : volumes)
        out.push_back(v.name);
    return out;
}

std::vector<kdserver_request> sent(const server_volumes& p, const std::string& verb)
{
    std::vector<kdserver_request> out;
    for (const kdserver_request& r : kdserver_requests(p.server))
        if (r.param("write") == verb)
            out.push_back(r);
    return out;
}

TEST(ArrangeVolumesServer, MovesSendSortNumbersAndARefusalChangesNothing)
{
    server_volumes p = open_server_volumes(7101, {"A", "B", "C", "D"});
    // Rows 2..3 up one: the table rows get 1, 4, 2, 3.
    EXPECT_EQ(1, m_arrange_volumes_move(p.frame, true, 1, 2, 3, p.frame));
    const auto sorts = sent(p, "volume_sort");
    ASSERT_EQ(1u, sorts.size());
    std::string expected;
    const int numbers[4] = {1, 4, 2, 3};
    for (int i = 0; i < 4; i++)
        expected += "<volume_id>" + std::to_string(p.ids[i]) + "</volume_id><sort>" +
                    std::to_string(numbers[i]) + "</sort>";
    std::string body = sorts[0].body;
    body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
    EXPECT_NE(std::string::npos, body.find(expected)) << body;
    EXPECT_EQ((names{"A", "C", "D", "B"}), server_order(p, 7101));

    // At the edge nothing is sent.
    kdserver_clear_requests(p.server);
    EXPECT_EQ(0, m_arrange_volumes_move(p.frame, true, 5, 0, 1, p.frame));
    EXPECT_TRUE(sent(p, "volume_sort").empty());

    // The server refuses: the move reports nothing moved and the user is
    // told (the reply's own message).
    kdserver_fault refuse;
    refuse.kind = kdserver_fault_kind::error_reply;
    kdserver_set_fault(p.server, "volume_sort", refuse);
    {
        window_test_answers answers;
        EXPECT_EQ(0, m_arrange_volumes_move(p.frame, false, 1, 0, 0, p.frame));
        EXPECT_FALSE(answers.texts.empty());
    }
    close_server_volumes(p);
}

TEST(ArrangeVolumesServer, RenumberingSendsOnlyChangedNames)
{
    server_volumes p = open_server_volumes(7102, {"01 Site", "Roof", "03 Walls", "04 Doors", "01 Old"});
    p.frame->session_info.auto_number_volumes = 1;
    EXPECT_TRUE(volume_number_update_all(&p.frame->session_info, &p.frame->frame_info, p.frame));
    const auto renames = sent(p, "volume_name");
    ASSERT_EQ(2u, renames.size());
    EXPECT_EQ((names{"01 Site", "02 Roof", "03 Walls", "04 Doors", "05 Old"}), server_order(p, 7102));
    // With numbering off nothing is sent.
    kdserver_clear_requests(p.server);
    p.frame->session_info.auto_number_volumes = 0;
    volume_aux__load_volume_list(&p.frame->session_info, &p.frame->frame_info, &p.frame->view,
                                 &p.frame->vector, p.frame);
    kdserver_clear_requests(p.server);
    EXPECT_TRUE(volume_number_update_all(&p.frame->session_info, &p.frame->frame_info, p.frame));
    EXPECT_TRUE(sent(p, "volume_name").empty());
    close_server_volumes(p);
}

TEST(ArrangeVolumesServer, MovingTwoVolumesIntoANewProject)
{
    server_volumes p = open_server_volumes(7103, {"A", "B", "C", "D"});
    KendavorFrame* frame = p.frame;
    const int target = kds_new_project(&frame->session_info, "12/01/2027", "9:00 AM", "PST",
                                       "Split Off", "", 0, "", "", frame);
    ASSERT_GT(target, 0);
    auto* list = window_test_control<KendavorGenericList>(frame->DLG_ArrangeVolumes,
                                                          "ID_arrangevols_list");
    m_arrange_volumes_fill_list(&frame->session_info, &frame->frame_info, list);

    // No block chosen: nothing moves, the project stays open.
    {
        window_test_answers answers;
        EXPECT_EQ(0, m_move_volume_to_project(frame, target));
        EXPECT_EQ(1u, answers.texts.size());
        // Nor with no project to go to.
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_EQ(0, m_move_volume_to_project(frame, 0));
        EXPECT_EQ(2u, answers.texts.size());
    }
    EXPECT_TRUE(sent(p, "move_volume").empty());
    EXPECT_EQ(1, frame->session_info.project_kind);

    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    bool list_shown = false;
    window_test_when_shown("DLG_Projects", [&](wxWindow* d) {
        list_shown = true;
        window_test_click(d, "ID_close_projects");
    });
    {
        window_test_answers answers;  // whatever the check-in has to say
        EXPECT_EQ(2, m_move_volume_to_project(frame, target));
        EXPECT_TRUE(window_test_run_until([&] { return list_shown; }));
    }
    window_test_pump(200);
    const auto moves = sent(p, "move_volume");
    ASSERT_EQ(2u, moves.size());
    EXPECT_EQ((names{"B", "C"}), server_order(p, target));
    EXPECT_EQ((names{"A", "D"}), server_order(p, 7103));
    EXPECT_EQ(nullptr, frame->frame_info.tmp_volumes);
    close_server_volumes(p);
}

namespace {

// Who holds the project's check-out on the server; empty when nobody.
std::string checked_out_by(kdserver* server, int project_id)
{
    std::string user;
    kdserver_get_value(server, kdserver_project_scope(project_id), "checkout_user", &user);
    return user;
}

} // namespace

// Arrange Volumes' New Project after a download into a new project and a
// New Project with Standard Phases: the dialog starts empty and with the
// phases choice off, the new project carries nothing of the download and
// takes no phases, the volume moves into it and the open project is
// checked in.
TEST(ArrangeVolumesServer, ANewProjectForVolumesStartsEmptyAndChecksTheProjectIn)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    kdserver* server = window_test_server();
    s->standard_phase_count = 2;
    util_strncpy(s->standard_phases[0].name, "Base Bid", sizeof s->standard_phases[0].name);
    util_strncpy(s->standard_phases[1].name, "Alternate 1", sizeof s->standard_phases[1].name);
    s->standard_phases_changed = 1;
    ASSERT_EQ(1, kds_set_account_phases(s, nullptr));
    // What the last New Project from the document center chose, and what
    // a download into a new project left behind.
    window_test_control<wxRadioBox>(frame->DLG_NewProject, "phases_radio_box")->SetSelection(2);
    s->config->Write("/UserPreferences/Project_New_Phases_Choice", 2L);
    util_strncpy(s->new_project_title, "Harbor Clinic", sizeof s->new_project_title);
    util_strncpy(s->new_project_bid_date, "12/01/2027", sizeof s->new_project_bid_date);
    util_strncpy(s->new_project_bid_time, "9:00 AM", sizeof s->new_project_bid_time);
    util_strncpy(s->new_project_bid_zone, "PST", sizeof s->new_project_bid_zone);
    util_strncpy(s->new_project_publisher_url, "https://publisher.test/room",
                 sizeof s->new_project_publisher_url);
    util_strncpy(s->new_project_publisher_id, "PUB-9", sizeof s->new_project_publisher_id);

    const int source = kds_new_project(s, "", "", "", "Tower", "", 0, "", "", frame);
    ASSERT_GT(source, 0);
    for (const char* name : {"A", "B"}) {
        kdserver_volume v;
        v.project_id = source;
        v.name = name;
        v.sort = name[0] - 'A' + 1;
        ASSERT_GT(kdserver_add_volume(server, v), 0);
    }
    project_record tower = {};
    ASSERT_TRUE(projects_aux__fetch_list(s, frame));
    for (int i = 0; i < s->project_count; i++)
        if (s->project_list[i].kind == project_kind_server && s->project_list[i].project_id == source)
            tower = s->project_list[i];
    projects_aux__free_list(s);
    ASSERT_EQ(source, tower.project_id);
    ASSERT_TRUE(project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &tower, frame));
    ASSERT_NE("", checked_out_by(server, source));
    kdserver_clear_requests(server);

    window_test_answers answers;  // "Move selected volume into New Project?": Yes
    bool created = false, listed = false;
    ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
        in_arrange_volumes(frame, select, 1, [&](wxWindow* d) {
            window_test_when_shown("DLG_NewProject", [&](wxWindow* n) {
                EXPECT_EQ("", control_value(n, "ID_project_title"));
                EXPECT_EQ("", control_value(n, "ID_project_bid_date"));
                EXPECT_EQ("", control_value(n, "proj_bid_time"));
                EXPECT_EQ("", control_value(n, "proj_bid_zone"));
                EXPECT_FALSE(control_enabled(n, "phases_radio_box"));
                window_test_type(n, "ID_project_title", "Tower Annex");
                close_document_center_when_back(&listed);
                window_test_click(n, "ID_ProjectCreate");
                created = true;
            });
            window_test_click(d, "ID_arrangevols_proj");
        });
    }));
    ASSERT_TRUE(window_test_run_until([&] { return created && listed; }, 20000));
    ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_Projects); }));

    for (const kdserver_request& r : kdserver_requests(server)) {
        if (r.param("write") != "new_project")
            continue;
        const std::string sent = r.query + r.body;
        EXPECT_EQ(std::string::npos, sent.find("publisher.test")) << sent;
        EXPECT_EQ(std::string::npos, sent.find("PUB-9")) << sent;
        EXPECT_EQ(std::string::npos, sent.find("2027")) << sent;
    }
    const int annex = s->selected_project.project_id;
    ASSERT_GT(annex, 0);
    std::vector<kdserver_volume> moved, kept;
    kdserver_get_volumes(server, annex, &moved);
    kdserver_get_volumes(server, source, &kept);
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ("B", moved[0].name);
    EXPECT_EQ(1u, kept.size());
    EXPECT_EQ("", checked_out_by(server, source));
    EXPECT_EQ("", checked_out_by(server, annex));
    EXPECT_EQ(0, s->project_kind);
    for (const kdserver_request& r : kdserver_requests(server))
        EXPECT_NE("project_phases", r.param("write")) << "no phases step";
    s->standard_phase_count = 0;
    s->config->Write("/UserPreferences/Project_New_Phases_Choice", 0L);
}

// Merge with automatic numbering on, through Arrange Volumes' Merge and
// the New Volume Name dialog: the two volumes become one under the first
// one's number and every volume after them moves up a number, in the
// server's store and in a local project.xml alike.
TEST(ArrangeVolumesWindow, MergeRenumbersTheVolumesAfterTheBlock)
{
    const struct {
        const char* where;
        bool server;
        names more;       // the volumes the project has (after "Plans" when local)
        std::string offered;  // the merged volume's name as the dialog offers it
        names after;
    } cases[] = {
        {"server project", true, {"01 A", "02 B", "03 C", "04 D"}, "A", {"01 A", "02 C", "03 D"}},
        {"local project", false, {"02 B", "03 C", "04 D"}, "Plans", {"01 Plans", "02 C", "03 D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        server_volumes server{};
        std::string folder;
        KendavorFrame* frame;
        if (c.server) {
            server = open_server_volumes(7104, c.more);
            frame = server.frame;
        } else {
            std::vector<volume_spec> more;
            for (const std::string& name : c.more)
                more.push_back({name});
            frame = open_volume_project(more, &folder);
        }
        ASSERT_TRUE(frame);
        frame->session_info.auto_number_volumes = 1;
        window_test_answers answers;
        std::string offered;
        names listed;  // Select Sheet's volume rows once it is back
        bool back = false;
        ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
            in_arrange_volumes(frame, select, 0, [&](wxWindow* d) {
                window_test_when_shown("DLG_NewVolumeName", [&](wxWindow* n) {
                    offered = control_value(n, "new_volume_name");
                    window_test_when_shown("DLG_SelectSheet", [&](wxWindow* chooser) {
                        back = true;
                        listed = volume_list_column(chooser, "ID_volumes_list", 1);
                        kd_screenshot_window(chooser, std::string("DLG_SelectSheet_merged_") +
                                                          (c.server ? "server" : "local") + ".png");
                        window_test_click(chooser, "ID_close_sheets");
                    });
                    window_test_click(n, "ID_new_name_continue");
                });
                window_test_click(d, "unselect_vols");
                click_row(d, 0);
                click_row(d, 1);
                window_test_click(d, "ID_arrangevols_merge");
            });
        }));
        EXPECT_TRUE(window_test_run_until(
            [&] { return back && !window_test_is_open(frame->DLG_SelectSheet); }));
        window_test_pump(100);
        EXPECT_EQ(c.offered, offered);
        EXPECT_EQ(c.after, c.server ? server_order(server, 7104) : stored_volume_names(folder));
        ASSERT_EQ(c.after.size(), listed.size());
        for (size_t k = 0; k < listed.size(); k++)
            EXPECT_EQ(0u, listed[k].find(c.after[k])) << listed[k];
        EXPECT_EQ(names{}, answers.texts);
        if (c.server)
            close_server_volumes(server);
        frame->session_info.auto_number_volumes = 0;
    }
}
