// A project link walked as an estimator walks it, on the real main frame
// and the HTTPS stand-in's plan room, one row a step of the road: a sheet
// of the second volume chosen in Select Sheet, the full sheet fetched once
// the zoom passes its half copy, a sheet file opened in its program, Auto
// Adjust following a moved title block, the view kept across the reload a
// minute later, the download tree's folders, a preview link's sheets kept
// out of the disk cache, and nothing of the link left for the local
// project opened after it; a link that fails after its first project XML,
// Select Sheet back after a PDF of several pages loaded for View Sheet,
// the ruler refused where the link forbids measuring, and the sheets of
// the volume on view printed from Select Sheets, named in a PDF export and
// renamed in Zizar Avir.
// Each row opens its own link and closes what it opened.
#include "tests/core/launch_recorder.h"
#include "tests/imaging/file_size_limit.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/context_commands.h"
#include "tests/windows/link_stand_in.h"
#include "tests/windows/print_steps.h"
#include "tests/windows/title_block_sheets.h"
#include "tests/windows/window_helpers.h"

#include "app/bridge_session.h"
#include "app/feature_windows.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/measure_windows.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/tiff_image.h"
#include "imaging/image_size.h"
#include "ui/documents/kdv_volume_list.h"
#include "ui/sheets/autotype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>

namespace {

// A white Group 4 sheet of `width` x `height` at `dpi` under a black top
// row; its bytes.
std::string road_g4_bytes(const std::string& folder, int width, int height, int dpi)
{
    const std::string path = folder + "/g4_" + std::to_string(width) + ".tif";
    const size_t row = image_row_bytes(width, 1);
    std::vector<unsigned char> bits(row * (size_t)height, 0);
    for (int x = 0; x < width; x++)
        bits[(size_t)x / 8] |= (unsigned char)(0x80 >> (x % 8));
    EXPECT_TRUE(c_tiff_write_g4(path.c_str(), nullptr, width, height, dpi, 1, 0, bits.data()));
    return kd_test_read_file(path);
}

// The link's plan room, "Tower": Plans/Arch, Plans/Struct
// (S-201) and Plans/Bid (the spreadsheet Forms.xlsx, a volume of external
// files), each sheet a TIFF of its own width; the link file Tower.kdv.
struct road : link_server {
    std::string link;
    window_test_answers answers;  // the messages the row's steps showed

    road()
    {
        link = folder + "/Tower.kdv";
        kd_test_write_file(link, "<!-- KDVXML " + origin + "/xml/kdv.xml -->");
        serve_sheet("A-101", 1000);
        serve_sheet("A-102", 1100);
        serve_sheet("S-201", 1200);
        serve_sheet("C-1", 1300);
        serve("/docs/Forms.xlsx", "PK\x03\x04 the bid forms");
    }

    // Serves sheet `name` at "/plans/<name>.tif", `width` pixels wide.
    void serve_sheet(const std::string& name, int width)
    {
        serve("/plans/" + name + ".tif", road_g4_bytes(folder, width, 800, 100));
    }

    // The address of sheet `name`.
    std::string sheet_url(const std::string& name) const { return origin + "/plans/" + name + ".tif"; }

    // The project XML with `description` (elements of the project) and,
    // with `civil`, a folder Civil (C-1) ahead of the others.
    void serve_plans(const std::string& description = "", bool civil = false)
    {
        std::string bid = "<folder Name=\"Bid\"><file Name=\"Forms.xlsx\">" + origin +
                          "/docs/Forms.xlsx</file></folder>";
        serve("/xml/kdv.xml",
              "<project><name>Tower</name>" + description +
                  "<documents><folder Name=\"Plans\">" +
                  (civil ? link_folder_xml(origin, "Civil", {"C-1"}) : "") +
                  link_folder_xml(origin, "Arch", {"A-101", "A-102"}) +
                  link_folder_xml(origin, "Struct", {"S-201"}) + bid +
                  "</folder></documents></project>");
    }

    // Opens `path` as a user does (the open dispatcher, then Select Sheet)
    // and runs `act` in Select Sheet. True when it ran and the dialog is
    // closed.
    bool open_then(const std::string& path, const std::function<void(wxWindow*)>& act)
    {
        bool ran = false;
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) {
            act(w);
            ran = true;
        });
        frame->m_open_file_or_link(wxString::FromUTF8(path));
        return window_test_run_until([&] { return ran && !window_test_is_open(frame->DLG_SelectSheet); });
    }

    // Runs `act` in Select Sheet opened by its tool.
    bool select_sheet_then(const std::function<void(wxWindow*)>& act)
    {
        bool ran = false;
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) {
            act(w);
            ran = true;
        });
        send_frame_tool(frame, "ID_Select");
        return window_test_run_until([&] { return ran && !window_test_is_open(frame->DLG_SelectSheet); });
    }

    // Picks volume row `volume`, then double-clicks its sheet row `sheet`.
    void choose(wxWindow* w, int volume, int sheet)
    {
        window_test_select_row(w, "ID_volumes_list", volume);
        window_test_select_row(w, "ID_sheets_list", sheet, true);
    }

    // Opens the link choosing that sheet; true when a sheet shows.
    bool open_choosing(int volume, int sheet)
    {
        return open_then(link, [&](wxWindow* w) { choose(w, volume, sheet); }) &&
               window_test_run_until([&] { return frame->view.images.width > 0; }, 10000);
    }

    // The name of the sheet on view.
    std::string shown() const { return frame->view.sheet_desc; }

    // Whether the plan room was asked for `path` since its log was cleared.
    bool fetched(const std::string& path)
    {
        for (const std::string& get : gets())
            if (get == path)
                return true;
        return false;
    }
};

// The default programs of a private desktop while it lives: a spreadsheet
// program for the .xlsx type.
struct road_desktop {
    struct variable {
        const char* name;
        bool was_set;
        std::string value;
    };
    std::vector<variable> saved;

    road_desktop()
    {
        const std::string root = kd_test_make_dir("road_xdg");
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
            const char* value = getenv(name);
            saved.push_back({name, value != nullptr, value ? value : ""});
            std::filesystem::create_directories(root + "/" + name + "/applications");
            setenv(name, (root + "/" + name).c_str(), 1);
        }
        kd_test_write_file(root + "/XDG_DATA_HOME/applications/sheets.desktop",
                           "[Desktop Entry]\nExec=sheets %f\n");
        kd_test_write_file(root + "/XDG_CONFIG_HOME/mimeapps.list",
                           "[Default Applications]\n"
                           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet="
                           "sheets.desktop\n");
    }

    ~road_desktop()
    {
        for (const variable& v : saved) {
            if (v.was_set)
                setenv(v.name, v.value.c_str(), 1);
            else
                unsetenv(v.name);
        }
    }
};

// Whether the sheet's context menu has the command `id`.
bool road_menu_has(KendavorFrame* frame, int id)
{
    for (const context_menu_item& item : context_menu_at(frame, {200, 200}).items)
        if (item.id == id)
            return true;
    return false;
}

// A-101 is on view; Struct's S-201 is chosen next.
void road_second_volume(road& r)
{
    r.serve_plans();
    ASSERT_TRUE(r.open_choosing(0, 0));
    EXPECT_EQ("A-101", r.shown());
    ASSERT_TRUE(r.select_sheet_then([&](wxWindow* w) { r.choose(w, 1, 0); }));
    window_test_run_until([&] { return r.shown() == "S-201"; }, 5000);
    EXPECT_EQ("S-201", r.shown());
    EXPECT_EQ(1200, r.frame->view.xform.image_w);
}

// The speed service offers S-201 as a 6000 x 4000 sheet and its half copy.
void road_half_copy(road& r)
{
    r.serve_plans("<moravinscripturl>" + r.origin + KDSERVER_SPEED_PATH +
                  "</moravinscripturl><moravinkdvurl>" + r.origin +
                  "/xml/kdv.xml</moravinkdvurl><cacheserver>tower</cacheserver>");
    r.serve("/speed/S-201.tif", road_g4_bytes(r.folder, 6000, 4000, 200));
    r.serve("/speed/S-201-half.tif", road_g4_bytes(r.folder, 3000, 2000, 100));
    kdserver_set_speed_reply(r.server, r.sheet_url("S-201"),
                             "<full_res_url>" + r.origin + "/speed/S-201.tif</full_res_url>"
                             "<half_res_url>" + r.origin + "/speed/S-201-half.tif</half_res_url>");
    ASSERT_TRUE(r.open_choosing(1, 0));
    const sheet_images& images = r.frame->view.images;
    EXPECT_EQ(1, images.mono_half);
    EXPECT_TRUE(r.fetched("/speed/S-201-half.tif"));
    EXPECT_FALSE(r.fetched("/speed/S-201.tif"));
    for (int notch = 0; notch < 20 && r.frame->view.xform.zoom <= 0.5; notch++)
        window_test_wheel_on_sheet(r.frame, {3000, 2000}, 1);
    ASSERT_GT(r.frame->view.xform.zoom, 0.5);
    window_test_run_until([&] { return images.mono_half == 0; }, 5000);
    EXPECT_TRUE(r.fetched("/speed/S-201.tif"));
    EXPECT_EQ(0, images.mono_half);
    EXPECT_EQ(6000, r.frame->view.xform.image_w);
}

// The spreadsheet of the Bid volume, chosen with no volume loaded, goes to
// its program: fetched, copied under its own name, launched once. Viewed
// again while its program still has that copy open, it goes beside it.
void road_view_external(road& r)
{
    r.serve_plans();
    road_desktop desktop;
    launch_recorder launches;
    int held = -1;
    ASSERT_TRUE(r.open_then(r.link, [&](wxWindow* w) {
        window_test_select_row(w, "ID_volumes_list", 2);
        window_test_select_row(w, "ID_sheets_list", 0);
        EXPECT_EQ("View External", control_label(w, "ID_view_adobe"));
        window_test_click(w, "ID_view_adobe");
        if (recorded_launches().size() == 1 && recorded_launches()[0].size() == 2)
            held = open(recorded_launches()[0][1].c_str(), O_RDONLY | O_CLOEXEC);
        window_test_click(w, "ID_view_adobe");
        window_test_click(w, "ID_close_sheets");
    }));
    if (held >= 0)
        close(held);
    ASSERT_EQ(2u, recorded_launches().size());
    const std::vector<std::string>& argv = recorded_launches()[0];
    ASSERT_EQ(2u, argv.size());
    EXPECT_EQ("xdg-open", argv[0]);
    EXPECT_EQ("Forms.xlsx", argv[1].substr(argv[1].rfind('/') + 1));
    EXPECT_EQ("PK\x03\x04 the bid forms", kd_test_read_file(argv[1]));
    const std::string beside = recorded_launches()[1].back();
    // Without leases the system cannot tell a held copy: the name is reused.
    const bool tells_held = kd_test_read_file("/proc/sys/fs/leases-enable") == "1\n";
    EXPECT_EQ(tells_held ? "Forms (2).xlsx" : "Forms.xlsx", beside.substr(beside.rfind('/') + 1));
    EXPECT_EQ("PK\x03\x04 the bid forms", kd_test_read_file(beside));
}

// Download Ext. saves the Bid forms under the name the user picks. Saved
// again over that file, by then the user's own, on a disk that fills
// before the copy ends: the user hears so and keeps the file they had.
void road_download_external(road& r)
{
    r.serve_plans();
    const std::string saved = kd_test_make_dir("link_download") + "/Forms.xlsx";
    struct rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    r.answers.answer = [&](const std::string& text) {
        setrlimit(RLIMIT_FSIZE, &unlimited);
        if (text != "Success")
            screenshot_message_box("download_external_full_disk.png");
        return wxID_OK;
    };
    ASSERT_TRUE(r.open_then(r.link, [&](wxWindow* w) {
        window_test_select_row(w, "ID_volumes_list", 2);
        window_test_select_row(w, "ID_sheets_list", 0);
        window_test_answer_file_dialog(saved);
        window_test_click(w, "dl_external");
        EXPECT_EQ("PK\x03\x04 the bid forms", kd_test_read_file(saved));
        kd_test_write_file(saved, "the user's own forms");
        // The forms are in the disk cache now: the copy is the one write.
        window_test_answer_file_dialog(saved);
        {
            file_size_limit full_disk(8);
            window_test_click(w, "dl_external");
        }
        window_test_click(w, "ID_close_sheets");
    }));
    r.answers.answer = nullptr;
    EXPECT_EQ((std::vector<std::string>{"Success", "Error saving file."}), r.answers.texts);
    EXPECT_EQ((std::vector<std::string>(2, "Kendavor Estimator - Download External")),
              r.answers.captions);
    r.answers.texts.clear();
    EXPECT_EQ("the user's own forms", kd_test_read_file(saved));
    EXPECT_EQ("Forms.xlsx\n", kd_test_run("ls -A '" + saved.substr(0, saved.rfind('/')) + "'"));
}

// Three sheets of a folder Titles, the third drawn 40 pixels (0.2 inch)
// right and down of the others.
void road_auto_adjust(road& r)
{
    const title_block blocks[] = {{"T-1", "FLOOR PLAN", 0}, {"T-2", "ROOF PLAN", 0},
                                  {"T-3", "SITE PLAN", 40}};
    std::vector<std::string> names;
    for (int i = 0; i < 3; i++) {
        r.serve("/plans/" + std::string(blocks[i].number) + ".tif",
                kd_test_read_file(title_block_sheet(r.folder, i, blocks[i])));
        names.push_back(blocks[i].number);
    }
    r.serve("/xml/kdv.xml", "<project><name>Tower</name><documents>" +
                                link_folder_xml(r.origin, "Titles", names) +
                                "</documents></project>");
    session_info* s = &r.s;
    r.frame->session_info.config->Write("/UserPreferences/AutoInsertDash", true);
    r.frame->session_info.config->Write("/UserPreferences/Auto-Type/FixCase", false);
    s->auto_insert_dash = 1;
    ASSERT_TRUE(r.open_choosing(0, 0));
    title_block_start_auto_type(r.frame);
    title_block_draw_number(r.frame);
    bool read = false;
    double offset = -1;
    std::string third;
    window_test_when_shown("DLG_AutoType", [&](wxWindow* d) {
        window_test_click(d, "ID_auto_adjust");
        if (s->autotype_results && s->autotype_result_count >= 3)
            offset = s->autotype_results[2].num_offset[0];
        third = control_value(d, "at_text_3");
        read = true;
        window_test_click(d, "ID_close_auto_type");
    }, 120000);
    title_block_draw_name(r.frame);
    ASSERT_TRUE(window_test_run_until([&] { return read && !r.frame->DLG_AutoType->IsModal(); },
                                      120000));
    s->autotype_auto_adjust = 0;
    EXPECT_NEAR(0.2, offset, 0.03);
    EXPECT_EQ("T-3 - SITE PLAN", third);
}

// The plan room puts a folder Civil ahead of the others while S-201 is on
// view; the reload a minute later finds S-201 where it went.
void road_reload(road& r)
{
    r.serve_plans();
    ASSERT_TRUE(r.open_choosing(1, 0));
    ASSERT_EQ("S-201", r.shown());
    r.serve_plans("", true);
    kdserver_clear_requests(r.server);
    link_test_now() += 60;
    std::string kept;
    ASSERT_TRUE(r.select_sheet_then([&](wxWindow* w) {
        char address[2048] = "";
        file_find_document(r.s.kdv_volumes, r.s.kdv_volume_count, r.frame->frame_info.volume_id,
                           r.frame->view.sheet_index, address);
        kept = address;
        // Struct is the third volume now.
        r.choose(w, 2, 0);
    }));
    window_test_run_until([&] { return r.shown() == "S-201"; }, 5000);
    EXPECT_TRUE(r.fetched("/xml/kdv.xml"));
    EXPECT_EQ(r.sheet_url("S-201"), kept);
    EXPECT_EQ("S-201", r.shown());
}

// The download dialog looks for the user's own project of the link on
// the server: the row signs in first.
void road_download_tree(road& r)
{
    ASSERT_TRUE(window_test_sign_in(r.frame));
    r.serve_plans();
    std::string tree;
    bool back = false;
    ASSERT_TRUE(r.open_then(r.link, [&](wxWindow* w) {
        window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
            auto* control = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
            if (control)
                tree = tree_text(control, control->GetRootItem());
            // Closing the download comes back to Select Sheet, through the
            // main timer.
            window_test_when_shown("DLG_SelectSheet", [&](wxWindow* chooser) {
                back = true;
                window_test_click(chooser, "ID_close_sheets");
            });
            window_test_click(dialog, "dl_close_download");
        });
        window_test_click(w, "ID_download");
    }));
    ASSERT_TRUE(window_test_run_until(
        [&] { return back && !window_test_is_open(r.frame->DLG_SelectSheet); }));
    EXPECT_EQ("Arch  (2 Files) [0]\n"
              "  A-101 [0]\n"
              "  A-102 [0]\n"
              "Struct  (1 File) [0]\n"
              "  S-201 [0]\n"
              "Bid  (1 File) [0]\n"
              "  Forms.xlsx [0]\n",
              tree);
}

// The regular files under `folder` and its subfolders.
int road_files_under(const std::string& folder)
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            count++;
    return count;
}

// A preview: the sheet shows, and no copy of it is left in the disk cache.
void road_limited_cache(road& r)
{
    r.serve_plans("<mode>limited</mode>");
    const int before = road_files_under(r.s.cache_path);
    ASSERT_TRUE(r.open_choosing(1, 0));
    EXPECT_EQ("S-201", r.shown());
    EXPECT_EQ(before, road_files_under(r.s.cache_path));
}

// A limited link that forbids measuring, then a local project opened in
// the same run: it measures as any local project.
void road_local_after_link(road& r)
{
    r.serve_plans("<mode>limited</mode><kendavornomeasure>true</kendavornomeasure>");
    ASSERT_TRUE(r.open_choosing(0, 0));
    ASSERT_TRUE(window_test_open_project(r.frame, 1));
    EXPECT_TRUE(road_menu_has(r.frame, CONTEXT_SET_SCALE));
    bool summary = false;
    window_test_when_shown("DLG_ItemSummary", [&](wxWindow* w) {
        summary = true;
        window_test_click(w, "ID_close_summary");
    }, 3000);
    send_frame_tool(r.frame, "ID_Items");
    EXPECT_TRUE(window_test_run_until(
        [&] { return summary && !r.frame->DLG_ItemSummary->IsShown(); }, 5000));
    project_checkin(&r.s, &r.frame->frame_info, &r.frame->view, &r.frame->vector, 0, nullptr);
}

// The KDV address's XML reads (limited, no measuring, three volumes); the
// ZRT address is gone from the plan room.
void road_failed_link(road& r)
{
    r.serve_plans("<mode>limited</mode><kendavornomeasure>true</kendavornomeasure>");
    const std::string broken = r.folder + "/Broken.kdv";
    kd_test_write_file(broken, "<!-- KDVXML " + r.origin + "/xml/kdv.xml -->\n<!-- ZRTXML " +
                                   r.origin + "/xml/gone.xml -->");
    r.frame->m_open_file_or_link(wxString::FromUTF8(broken));
    window_test_pump(100);
    EXPECT_EQ(std::vector<std::string>{"Error loading project documents for:\n" + broken},
              r.answers.texts);
    r.answers.texts.clear();
    EXPECT_EQ(0, r.s.project_kind);
    EXPECT_EQ(0, r.s.kdv_volume_count);
    EXPECT_EQ(nullptr, r.s.kdv_volumes);
    EXPECT_EQ(0, r.s.kdv_limited);
    EXPECT_EQ(0, r.s.kdv_no_measure);
    r.serve_plans();
    int rows = -1;
    ASSERT_TRUE(r.open_then(r.link, [&](wxWindow* w) {
        rows = window_test_control<wxListCtrl>(w, "ID_volumes_list")->GetItemCount();
        window_test_click(w, "ID_close_sheets");
    }));
    EXPECT_EQ(3, rows);
}

// In organizer mode, a specification document of the link that turns out
// to be a sign-in page is refused under the organizer's title.
void road_spec_not_a_pdf(road& r)
{
    r.serve("/docs/Specs.pdf", "<html><body>Sign in to this network</body></html>");
    r.serve("/xml/kdv.xml", "<project><name>Tower</name><documents><folder Name=\"Plans\">" +
                                link_folder_xml(r.origin, "Arch", {"A-101"}) +
                                "<file Name=\"Specs.pdf\" Viewer=\"external\">" + r.origin +
                                "/docs/Specs.pdf</file></folder></documents></project>");
    r.s.organizer_mode = 1;
    r.answers.answer = [](const std::string&) {
        screenshot_message_box("organizer_spec_not_a_pdf.png");
        return wxID_OK;
    };
    EXPECT_TRUE(r.open_then(r.link, [&](wxWindow* w) {
        auto* volumes = window_test_control<wxListCtrl>(w, "ID_volumes_list");
        long row = -1;
        for (long k = 0; volumes && k < volumes->GetItemCount() && row < 0; k++)
            if (volumes->GetItemText(k, 1) == "Specs.pdf")
                row = k;
        EXPECT_GE(row, 0);
        if (row >= 0)
            r.choose(w, (int)row, 0);
        if (window_test_is_open(w))
            window_test_click(w, "ID_close_sheets");
    }));
    r.s.organizer_mode = 0;
    r.answers.answer = nullptr;
    // The road may read the document more than once (the volume switch,
    // then the sheet list): every refusal it tells is the organizer's.
    EXPECT_FALSE(r.answers.texts.empty());
    for (size_t k = 0; k < r.answers.texts.size(); k++) {
        EXPECT_EQ("File not valid Image", r.answers.texts[k]);
        EXPECT_EQ("Kendavor Organizer", r.answers.captions[k]);
    }
    r.answers.texts.clear();
}

// Plans holds Specs.pdf (three pages) and Notes.pdf (one page), neither
// on disk yet. View Sheet on each one's "<double-click to load>" row,
// chosen with one click, shows its first page; only the document of
// several pages then brings Select Sheet back, listing its pages.
void road_pages_to_choose(road& r)
{
    const std::string sample = std::string(KD_SOURCE_DIR) + "/samples/kendavor_sample_plans.pdf";
    const std::string three = r.folder + "/three.pdf", one = r.folder + "/one.pdf";
    kd_test_run("qpdf --empty --pages '" + sample + "' 1-2 '" + sample + "' 1 -- '" + three + "'");
    kd_test_run("qpdf --empty --pages '" + sample + "' 1 -- '" + one + "'");
    r.serve("/docs/Specs.pdf", kd_test_read_file(three));
    r.serve("/docs/Notes.pdf", kd_test_read_file(one));
    r.serve("/xml/kdv.xml", "<project><name>Tower</name><documents><folder Name=\"Plans\">" +
                                link_folder_xml(r.origin, "Arch", {"A-101"}) +
                                "<file Name=\"Specs.pdf\" Viewer=\"external\">" + r.origin +
                                "/docs/Specs.pdf</file><file Name=\"Notes.pdf\" "
                                "Viewer=\"external\">" + r.origin +
                                "/docs/Notes.pdf</file></folder></documents></project>");
    const struct {
        const char* document;
        int pages;
    } documents[] = {{"Specs.pdf", 3}, {"Notes.pdf", 1}};
    bool opened = false;
    for (const auto& d : documents) {
        SCOPED_TRACE(d.document);
        std::string load_row;
        auto view_load_row = [&](wxWindow* w) {
            auto* volumes = window_test_control<wxListCtrl>(w, "ID_volumes_list");
            long row = -1;
            for (long k = 0; volumes && k < volumes->GetItemCount() && row < 0; k++)
                if (volumes->GetItemText(k, 1).EndsWith(d.document))
                    row = k;
            ASSERT_GE(row, 0);
            window_test_select_row(w, "ID_volumes_list", row);
            load_row = window_test_control<wxListCtrl>(w, "ID_sheets_list")->GetItemText(0, 1).utf8_string();
            window_test_select_row(w, "ID_sheets_list", 0);
            window_test_click(w, "ID_open_sheet");
        };
        ASSERT_TRUE(opened ? r.select_sheet_then(view_load_row) : r.open_then(r.link, view_load_row));
        opened = true;
        EXPECT_EQ("<double-click to load>", load_row);
        EXPECT_EQ(0, r.frame->view.sheet_index);
        EXPECT_GT(r.frame->view.images.width, 0);
        EXPECT_EQ(d.pages, r.frame->frame_info.sheet_ct);
        // Select Sheet comes back a quarter of a second later, or not at all.
        bool back = false, gone = false;
        int rows = -1;
        window_driver_when_shown(
            "DLG_SelectSheet",
            [&](wxWindow* chooser) {
                back = true;
                rows = window_test_control<wxListCtrl>(chooser, "ID_sheets_list")->GetItemCount();
                kd_screenshot_window(chooser, "DLG_SelectSheet_pages_to_choose.png");
                window_test_click(chooser, "ID_close_sheets");
            },
            1500, [&] { gone = true; });
        ASSERT_TRUE(window_test_run_until(
            [&] { return gone || (back && !window_test_is_open(r.frame->DLG_SelectSheet)); }));
        EXPECT_EQ(d.pages > 1, back);
        if (back)
            EXPECT_EQ(d.pages, rows);
    }
}

// Q neither shows the ruler nor asks for the sheet's scale first.
void road_no_ruler(road& r)
{
    r.serve_plans("<kendavornomeasure>true</kendavornomeasure>");
    ASSERT_TRUE(r.open_choosing(0, 0));
    window_test_key_on_canvas(r.frame, 'q');
    window_test_pump(100);
    EXPECT_EQ(0, r.frame->frame_info.ruler_shown);
    EXPECT_FALSE(window_test_is_open(r.frame->WIN_MeasureScale));
    m_measure_scale_close(r.frame, wxID_CANCEL);
    r.frame->frame_info.ruler_shown = 0;
}

// Print on A-101 of a folder Arch whose third sheet, A-109, the plan room
// no longer has; Select Sheets lists the three by name with A-101
// selected. All three chosen: go out in one job, A-109 is
// named as not printed, and the window comes back to A-101.
void road_print_sheets(road& r)
{
    r.serve("/xml/kdv.xml", "<project><name>Tower</name><documents>" +
                                link_folder_xml(r.origin, "Arch", {"A-101", "A-102", "A-109"}) +
                                "</documents></project>");
    printer_folder printers;
    ASSERT_TRUE(r.open_choosing(0, 0));
    std::vector<std::string> listed;
    long selected = -1;
    ASSERT_TRUE(in_print(r.frame, [&](wxWindow* w) {
        EXPECT_TRUE(control_enabled(w, "ID_print_select"));
        window_test_when_shown("DLG_PrintSheets", [&](wxWindow* sheets) {
            auto* list = window_test_control<KendavorGenericList>(sheets, "ID_print_sheets_list");
            for (long k = 0; list && k < list->GetItemCount(); k++)
                listed.push_back(list->GetItemText(k, 1).utf8_string());
            if (list) {
                selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
                kd_screenshot_window(sheets, "DLG_PrintSheets_link.png");
                for (long k = 0; k < list->GetItemCount(); k++)
                    list->SetItemState(k, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            }
            window_test_click(sheets, list ? "ID_print_sheets_now" : "ID_close_print_sheets");
        });
        window_test_click(w, "ID_print_select");
    }));
    EXPECT_EQ((std::vector<std::string>{"A-101", "A-102", "A-109"}), listed);
    EXPECT_EQ(0, selected);
    EXPECT_EQ(2, pdf_page_count(printers.job(1)));
    const std::vector<std::string>& told = r.answers.texts;
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(),
                                    "Error - could not load sheet A-109, it was not printed."))
        << ::testing::PrintToString(told);
    r.answers.texts.clear();
    EXPECT_EQ("A-101", r.shown());
}

// With the History window open, Export writes A-102 alone as one page
// titled with its name.
void road_export_shown_sheet(road& r)
{
    r.serve_plans();
    ASSERT_TRUE(r.open_choosing(0, 1));
    const std::string pdf = kd_test_make_dir("link_export") + "/Shown.pdf";
    r.frame->WIN_History->Show();
    window_test_answer_file_dialog(pdf);
    m_download_dlg(r.frame, 0);
    r.frame->WIN_History->Hide();
    EXPECT_EQ(std::vector<std::string>{"Download Complete"}, r.answers.texts);
    r.answers.texts.clear();
    EXPECT_EQ(1, pdf_page_count(pdf));
    const std::string outline = kd_test_run("qpdf --json --json-key=outlines '" + pdf + "'");
    EXPECT_NE(std::string::npos, outline.find("\"title\": \"A-102\"")) << outline;
}

// Zizar Avir on A-101: the typed name is kept as the sheet's name in the
// link's own list, and Repeat on A-102 brings it back.
void road_turbo_names(road& r)
{
    r.serve_plans();
    ASSERT_TRUE(r.open_choosing(0, 0));
    m_open_turbo_edit(r.frame);
    wxWindow* w = r.frame->WIN_TurboEdit;
    window_test_type(w, "ID_turbo_sheet_name", "A-101 Floor Plan");
    window_test_click(w, "ID_TurboNext");
    window_test_run_until([&] { return r.shown() == "A-102"; }, 5000);
    ASSERT_EQ("A-102", r.shown());
    window_test_click(w, "ID_repeat");
    EXPECT_EQ("A-101 Floor Plan", control_value(w, "ID_turbo_sheet_name"));
    ASSERT_GE(r.s.kdv_volume_count, 1);
    EXPECT_STREQ("A-101 Floor Plan", r.s.kdv_volumes[0].sheets[0].description);
    // A-102 keeps its name as the window closes.
    window_test_type(w, "ID_turbo_sheet_name", "A-102");
    m_close_turbo_edit(r.frame);
    EXPECT_STREQ("A-102", r.s.kdv_volumes[0].sheets[1].description);
}

} // namespace

TEST(ProjectLinkRoad, EachStepOfTheRoadDoesWhatTheUserAsked)
{
    KendavorFrame* frame = window_test_frame();
    // Past the first measurements: showing a sheet offers no video.
    frame->session_info.config->Write("/UserPreferences/First/Measurement", true);
    frame->session_info.config->Write("/UserPreferences/First/ExplicitNewGroup", true);
    struct {
        const char* step;
        void (*walk)(road&);
    } rows[] = {
        {"a sheet of the second volume shows", road_second_volume},
        {"zooming past the half copy fetches the full sheet", road_half_copy},
        {"View External opens the sheet file once", road_view_external},
        {"Download Ext. keeps the saved file when the disk fills", road_download_external},
        {"Auto Adjust follows a moved title block", road_auto_adjust},
        {"the reload a minute later keeps the view's document", road_reload},
        {"the download tree names the link's folders", road_download_tree},
        {"a limited link keeps its sheets out of the disk cache", road_limited_cache},
        {"a local project after the link offers Set Scale and the Item Summary",
         road_local_after_link},
        {"a link that fails after its first XML leaves nothing", road_failed_link},
        {"a specification that is no PDF is refused under the organizer's title",
         road_spec_not_a_pdf},
        {"View Sheet on a document of several pages brings Select Sheet back", road_pages_to_choose},
        {"Q shows no ruler where the link forbids measuring", road_no_ruler},
        {"Select Sheets prints the sheets of the volume on view", road_print_sheets},
        {"Export with the History window open titles the page with the sheet's name",
         road_export_shown_sheet},
        {"Zizar Avir keeps a typed name and repeats it", road_turbo_names},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        road r;
        ASSERT_NE(nullptr, r.server);
        volume_cache__clear_disk(&r.s);
        row.walk(r);
        EXPECT_EQ(std::vector<std::string>{}, r.answers.texts);
    }
}
