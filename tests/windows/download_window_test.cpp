// Download and export on the real main frame: runs over a local project's
// sheets read back by the image and PDF checkers, a failing sheet, a
// sheet stored beside the combined PDF, a cancel, hostile volume names,
// and the dialog reached from the toolbar's Export button, started into a
// folder, with its option dialogs and their screenshots; and a server
// project's check-out lost while its volumes are read, which keeps the
// shown sheet's measurements.
#include "tests/support/screen_capture.h"
#include "tests/support/sha1_text.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_static.h"

#include "app/kendavor_app.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/document_calls.h"
#include "app/feature_windows.h"
#include "core/records/project_record.h"
#include "core/records/volume_records.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "imaging/pdf_writer.h"
#include "measure/model/meas_modify_store.h"
#include "tests/windows/measure_steps.h"
#include "ui/print/download_run.h"
#include "ui/print/wx/download_tree.h"
#include "ui/session/project_checkout.h"
#include "volume/kds_project.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/generic/msgdlgg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tree's side of a run as a table of checked sheets; `on_done` runs
// after each stored sheet (a test's close-button press).
class table_checks : public download_checks {
public:
    std::set<std::pair<int, int>> checked;
    std::vector<std::string> done;
    std::function<void()> on_done;

    bool sheet_checked(int volume, int sheet) override { return checked.count({volume, sheet}) > 0; }
    int document_state(int, const char*) override { return 0; }
    void volume_reached(int, const char*) override {}
    void sheet_done(int volume, int sheet, bool) override
    {
        checked.erase({volume, sheet});
        done.push_back(std::to_string(volume) + ":" + std::to_string(sheet));
        if (on_done)
            on_done();
    }
    void document_done(int, const char*, bool) override {}
};

std::string listing(const std::string& folder)
{
    return shell_output("cd '" + folder + "' && find . -type f | sort");
}

// Opens a local project of `count` small sheets, ...
KendavorFrame* open_sheets(int count, std::string* project = nullptr)
{
    KendavorFrame* frame = window_test_frame();
    window_test_sheet sheet;
    sheet.width = 600;
    sheet.height = 400;
    sheet.dpi = 100;
    EXPECT_TRUE(window_test_open_project(frame, std::vector<window_test_sheet>(count, sheet), project));
    EXPECT_EQ(count, frame->session_info.local_volumes[0].sheet_count);
    // The dialog's defaults: one folder, names prefixed by their position.
    frame->session_info.download_subfolders = 0;
    frame->session_info.download_preserve_sort = 1;
    return frame;
}

// Runs to `folder` with `type`, every sheet of volume 0 checked.
download_result run_to(KendavorFrame* frame, const std::string& folder, int type,
                       table_checks* checks)
{
    session_info* s = &frame->session_info;
    s->download_type = type;
    util_strncpy(s->download_folder, (folder + "/").c_str(), sizeof s->download_folder);
    for (int j = 0; j < s->local_volumes[0].sheet_count; j++)
        checks->checked.insert({0, j});
    download_run_context context{s, &frame->frame_info, frame, frame, &download_cancel};
    download_result result = download_run_files(context, *checks);
    s->download_folder[0] = 0;
    return result;
}

} // namespace

TEST(DownloadRun, EachFileTypeIsARealFileOfItsKind)
{
    KendavorFrame* frame = open_sheets(2);
    frame->session_info.download_subfolders = 0;
    frame->session_info.download_preserve_sort = 1;
    struct Case {
        int type;
        const char* files;
        const char* check;   // command run on each file
        const char* expect;  // in its output
    } cases[] = {
        {1, "./Plans - 1_A-101.tif\n./Plans - 2_A-102.tif\n", "tiffinfo", "Image Width: 600 Image Length: 400"},
        {2, "./Plans - 1_A-101.tif\n./Plans - 2_A-102.tif\n", "tiffinfo", "CCITT Group 4"},
        {3, "./Plans - 1_A-101.pdf\n./Plans - 2_A-102.pdf\n", "qpdf --check", "No syntax or stream encoding errors"},
        {4, "./Plans.pdf\n", "pdfinfo", "Pages:           2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::string folder = kd_test_make_dir(("type" + std::to_string(c.type)).c_str());
        table_checks checks;
        EXPECT_EQ(DOWNLOAD_RESULT_COMPLETE, run_to(frame, folder, c.type, &checks));
        EXPECT_EQ(c.files, listing(folder));
        EXPECT_TRUE(checks.checked.empty());  // every stored sheet is marked done
        std::string files = c.files;
        for (size_t at = 0; (at = files.find("./", at)) != std::string::npos; at += 2) {
            std::string file = files.substr(at + 2, files.find('\n', at) - at - 2);
            EXPECT_NE(std::string::npos, shell_output(std::string(c.check) + " '" + folder + "/" + file + "'").find(c.expect))
                << file;
            if (c.type == 4)
                EXPECT_NE(std::string::npos, shell_output("qpdf --check '" + folder + "/" + file + "'").find("No syntax"));
            if (c.type == 1)
                EXPECT_NE(std::string::npos, shell_output("identify '" + folder + "/" + file + "'").find("600x400"));
        }
    }
}

TEST(DownloadRun, NamesFollowTheNamingChoiceAndNeverOverwrite)
{
    KendavorFrame* frame = open_sheets(2);
    session_info* s = &frame->session_info;
    struct Case {
        bool subfolders, sort;
        int runs;
        const char* files;
    } cases[] = {
        {false, true, 2, "./Plans - 1_A-101 (1).pdf\n./Plans - 1_A-101.pdf\n./Plans - 2_A-102 (1).pdf\n./Plans - 2_A-102.pdf\n"},
        {true, false, 1, "./Plans/A-101.pdf\n./Plans/A-102.pdf\n"},
        {true, true, 1, "./Plans/1_A-101.pdf\n./Plans/2_A-102.pdf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        s->download_subfolders = c.subfolders;
        s->download_preserve_sort = c.sort;
        std::string folder = kd_test_make_dir("naming");
        for (int r = 0; r < c.runs; r++) {
            table_checks checks;
            EXPECT_EQ(DOWNLOAD_RESULT_COMPLETE, run_to(frame, folder, 3, &checks));
        }
        EXPECT_EQ(c.files, shell_output("cd '" + folder + "' && find . -type f | LC_ALL=C sort"));
    }
    s->download_subfolders = 0;
    s->download_preserve_sort = 1;
}

// Where a hostile volume name's sheet lands inside the chosen folder.
std::string hostile_landing(const std::string& name)
{
    if (name == "..")
        return "./A-101.tif\n";
    return name[0] == '/' ? "./abs/olute/A-101.tif\n" : "./escaped/A-101.tif\n";
}

// Volume names come from project files that others make: "../" and "/"
// at the start never take a file out of the chosen folder.
TEST(DownloadRun, HostileVolumeNamesStayInsideTheFolder)
{
    KendavorFrame* frame = open_sheets(1);
    session_info* s = &frame->session_info;
    s->download_subfolders = 1;
    s->download_preserve_sort = 0;
    std::string parent = kd_test_make_dir("hostile");
    for (const char* name : {"../../escaped", "/abs/olute", ".."}) {
        SCOPED_TRACE(name);
        util_strncpy(s->local_volumes[0].name, name, sizeof s->local_volumes[0].name);
        std::string folder = parent + "/out";
        shell_output("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
        table_checks checks;
        download_result result = run_to(frame, folder, 1, &checks);
        EXPECT_EQ("", shell_output("cd '" + parent + "' && find . -type f -not -path './out/*'"));
        EXPECT_EQ("", shell_output("test -e /abs && echo escaped"));
        EXPECT_EQ(DOWNLOAD_RESULT_COMPLETE, result);
        EXPECT_EQ(hostile_landing(name), listing(folder));
    }
    util_strncpy(s->local_volumes[0].name, "Plans", sizeof s->local_volumes[0].name);
    s->download_subfolders = 0;
    s->download_preserve_sort = 1;
}

// A sheet whose file is gone ends the run with its error; what was stored
// before stays.
TEST(DownloadRun, ASheetThatCannotBeHadEndsTheRunWithAnError)
{
    std::string project;
    KendavorFrame* frame = open_sheets(3, &project);
    shell_output("rm -f '" + project + "/1_plans_0002.tif'");
    std::string folder = kd_test_make_dir("failing");
    window_test_answers answers;
    table_checks checks;
    EXPECT_EQ(DOWNLOAD_RESULT_ERROR, run_to(frame, folder, 3, &checks));
    EXPECT_EQ("./Plans - 1_A-101.pdf\n", listing(folder));
    EXPECT_EQ(std::vector<std::string>{"0:0"}, checks.done);
}

// With one PDF per volume, a sheet the writer cannot take (a document of
// several pages) is stored beside it as a file of its own, and the
// combined PDF holds the other sheets only.
TEST(DownloadRun, ASheetThatCannotBeAPageIsStoredBesideTheCombinedPdf)
{
    std::string project;
    KendavorFrame* frame = open_sheets(3, &project);
    session_info* s = &frame->session_info;
    std::string two_pages = project + "/1_plans_0002.pdf";
    std::vector<unsigned char> white(16 * 16 * 3, 255);
    pdf_writer* writer = pdf_writer_open(two_pages.c_str(), 2, "", false);
    ASSERT_NE(nullptr, writer);
    for (int page = 0; page < 2; page++)
        ASSERT_EQ(1, pdf_writer_add_page(writer, white.data(), 16, 16, 24, false, 72, 0, nullptr));
    ASSERT_EQ(1, pdf_writer_close(writer));
    util_strncpy(s->local_volumes[0].sheets[1].file_name, "1_plans_0002.pdf",
                 sizeof s->local_volumes[0].sheets[1].file_name);
    std::string folder = kd_test_make_dir("fallback");
    table_checks checks;
    EXPECT_EQ(DOWNLOAD_RESULT_COMPLETE, run_to(frame, folder, 4, &checks));
    EXPECT_EQ("./Plans - 2_A-102.pdf\n./Plans.pdf\n", listing(folder));
    EXPECT_NE(std::string::npos, shell_output("pdfinfo '" + folder + "/Plans.pdf'").find("Pages:           2"));
    EXPECT_NE(std::string::npos, shell_output("qpdf --check '" + folder + "/Plans.pdf'").find("No syntax or stream encoding errors"));
    EXPECT_NE(std::string::npos, shell_output("pdfinfo '" + folder + "/Plans - 2_A-102.pdf'").find("Pages:           2"));
    EXPECT_EQ(3u, checks.done.size());
}

// The close button pressed while the run lets events run: the run stops
// before its next file, the half-written combined PDF is dropped, and the
// flag is cleared for the next run.
TEST(DownloadRun, ACancelMidRunLeavesNoPdf)
{
    KendavorFrame* frame = open_sheets(3);
    for (int type : {4, 3}) {
        SCOPED_TRACE(type);
        std::string folder = kd_test_make_dir(type == 4 ? "cancel4" : "cancel3");
        table_checks checks;
        checks.on_done = [] { download_cancel = 1; };
        EXPECT_EQ(DOWNLOAD_RESULT_CANCELLED, run_to(frame, folder, type, &checks));
        EXPECT_EQ(0, download_cancel);
        EXPECT_EQ(std::vector<std::string>{"0:0"}, checks.done);
        EXPECT_EQ(type == 4 ? "" : "./Plans - 1_A-101.pdf\n", listing(folder));
        EXPECT_EQ("", shell_output("ls -A '" + folder + "'" + (type == 4 ? "" : " | grep -v 'A-101'")));
    }
}

namespace {

void send_export_tool(KendavorFrame* frame)
{
    frame->CallAfter([frame] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Export"));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
}

std::string label_of(wxWindow* dialog, const char* name)
{
    wxWindow* control = window_test_find_control(dialog, name);
    return control ? std::string(control->GetLabel().utf8_str()) : "<missing>";
}

// Gives the open local project a second plan volume, named with folders,
// that shares the first volume's sheet files.
void add_site_volume(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    volume_record* grown =
        (volume_record*)realloc(s->local_volumes, sizeof(volume_record) * (size_t)(s->local_volume_count + 1));
    ASSERT_NE(nullptr, grown);
    s->local_volumes = grown;
    volume_record& copy = grown[s->local_volume_count];
    copy = grown[0];
    copy.volume_id = 2;
    util_strncpy(copy.name, "Site/Phase 1/Floor plans", sizeof copy.name);
    copy.sheets = (sheet_record*)malloc(sizeof(sheet_record) * (size_t)copy.sheet_count);
    ASSERT_NE(nullptr, copy.sheets);
    memcpy(copy.sheets, grown[0].sheets, sizeof(sheet_record) * (size_t)copy.sheet_count);
    copy.sheet_capacity = copy.sheet_count;
    s->local_volume_count++;
    if (s->local_volume_capacity < s->local_volume_count)
        s->local_volume_capacity = s->local_volume_count;
}

} // namespace

// The toolbar's Export opens the export face on the shown sheet; Select
// All and Start write one file per sheet into the folder the folder dialog
// opens in, each opening in its checker, and the parent folder is kept for
// the next time.
TEST(DownloadDialogWindow, ExportFromTheToolbarWritesEverySheetIntoTheChosenFolder)
{
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = open_sheets(2);
    add_site_volume(frame);
    session_info* s = &frame->session_info;
    set_single_pdf_export(s, true);
    std::string parent = kd_test_make_dir("export_end_to_end");
    std::string folder = parent + "/Job12";
    util_wx_config_write_text(s->config, "/Export/Output_Folder", folder.c_str());

    window_test_answers answers;
    bool acted = false;
    std::string tree_before, tree_after;
    window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
        acted = true;
        EXPECT_EQ("Export Documents", label_of(dialog, "dl_dlg_title"));
        EXPECT_EQ("Export Documents", static_cast<wxTopLevelWindow*>(dialog)->GetTitle());
        EXPECT_EQ("Start Export", label_of(dialog, "dl_start"));
        EXPECT_FALSE(window_test_find_control(dialog, "dl_destination")->IsShown());
        EXPECT_TRUE(window_test_find_control(dialog, "dl_export_zad")->IsEnabled());
        EXPECT_EQ("Save Plan Sheets As:  Separate PDFs, No Markups", label_of(dialog, "dl_save_type_status"));
        EXPECT_EQ("Save to: One Folder, Preserve Sort", label_of(dialog, "dl_save_naming_status"));
        EXPECT_EQ("* Has Measurements", label_of(dialog, "already_notice"));
        auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
        ASSERT_NE(nullptr, tree);
        tree_before = tree_text(tree, tree->GetRootItem());
        kd_screenshot_window(dialog, "DLG_DownloadExport.png");
        window_test_click(dialog, "dl_select_all");
        tree_after = tree_text(tree, tree->GetRootItem());
        window_test_answer_dir_dialog(folder);
        window_test_click(dialog, "dl_start");
        if (window_test_is_open(frame->DLG_DownloadExport)) {
            ADD_FAILURE() << "the run did not end the dialog";
            frame->DLG_DownloadExport->EndModal(wxID_CANCEL);
        }
    });
    send_export_tool(frame);
    ASSERT_TRUE(window_test_run_until([&] {
        return acted && !window_test_is_open(frame->DLG_DownloadExport);
    }));
    // The shown sheet starts checked, its volume mixed.
    EXPECT_EQ("Plans  (2 Sheets) [1]\n"
              "  A-101 [2]\n"
              "  A-102 [0]\n"
              "Site [0]\n"
              "  Phase 1 [0]\n"
              "    Floor plans  (2 Sheets) [0]\n"
              "      A-101 [0]\n"
              "      A-102 [0]\n",
              tree_before);
    EXPECT_EQ(std::string::npos, tree_after.find("[0]")) << tree_after;
    EXPECT_EQ(std::vector<std::string>{"Download Complete"}, answers.texts);
    std::string files = listing(folder);
    EXPECT_EQ("./Plans - 1_A-101.pdf\n./Plans - 2_A-102.pdf\n"
              "./Site/Phase 1/Floor plans - 1_A-101.pdf\n./Site/Phase 1/Floor plans - 2_A-102.pdf\n",
              files);
    for (size_t at = 0; (at = files.find("./", at)) != std::string::npos; at += 2) {
        std::string file = files.substr(at + 2, files.find('\n', at) - at - 2);
        EXPECT_NE(std::string::npos, shell_output("qpdf --check '" + folder + "/" + file + "'").find("No syntax"))
            << file;
    }
    char remembered[1024] = "";
    util_wx_config_read_text(s->config, "/Export/Output_Folder", remembered, sizeof remembered, "");
    EXPECT_EQ(parent, remembered);
    EXPECT_EQ(0, s->download_folder[0]);
}

// A run that cannot store a sheet ends with "Error during Download", the
// sheet and the reason; a joined name over the file system's limit is cut
// and stored. (A folder under a regular file fails for root as for a
// user.)
TEST(DownloadDialogWindow, AFailedExportNamesTheSheetAndWhy)
{
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = open_sheets(2);
    session_info* s = &frame->session_info;
    set_single_pdf_export(s, false);
    const std::string parent = kd_test_make_dir("export_failing");
    kd_test_write_file(parent + "/plain", "x");
    const std::string long_volume(260, 'L');
    struct {
        const char* what;
        std::string volume;
        std::string folder;
        std::vector<std::string> messages;
        std::string files;  // what the folder holds afterwards
    } cases[] = {
        {"folder under a file", "Plans", parent + "/plain/Job12",
         {std::string("Error during Download\nSheet \"A-101\" of \"Plans\" could not be saved: ") +
          strerror(ENOTDIR)},
         ""},
        {"joined name over 255 bytes", long_volume, parent + "/long",
         {"Download Complete"},
         "./" + long_volume.substr(0, 235) + " - A-101.pdf\n./" + long_volume.substr(0, 235) +
             " - A-102.pdf\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        util_strncpy(s->local_volumes[0].name, c.volume.c_str(), sizeof s->local_volumes[0].name);
        window_test_answers answers;
        // The closing message as the user sees it.
        answers.answer = [&](const std::string&) {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal())
                    kd_screenshot_window(box, std::string("download_failure_") +
                                                  (c.files.empty() ? "folder" : "long") + ".png");
            return wxID_OK;
        };
        bool acted = false;
        window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
            acted = true;
            window_test_click(dialog, "dl_select_all");
            window_test_answer_dir_dialog(c.folder);
            window_test_click(dialog, "dl_start");
            if (window_test_is_open(frame->DLG_DownloadExport)) {
                ADD_FAILURE() << "the run did not end the dialog";
                frame->DLG_DownloadExport->EndModal(wxID_CANCEL);
            }
        });
        send_export_tool(frame);
        ASSERT_TRUE(window_test_run_until([&] {
            return acted && !window_test_is_open(frame->DLG_DownloadExport);
        }));
        EXPECT_EQ(c.messages, answers.texts);
        if (!c.files.empty())
            EXPECT_EQ(c.files, shell_output("cd '" + c.folder + "' && find . -type f | LC_ALL=C sort"));
    }
    util_strncpy(s->local_volumes[0].name, "Plans", sizeof s->local_volumes[0].name);
}

// The two Change buttons open the option dialogs set up from the request;
// Apply stores the choice, rewrites the status lines and rebuilds the
// tree with nothing checked; the close button changes nothing.
TEST(DownloadDialogWindow, OptionDialogsApplyTheirChoice)
{
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = open_sheets(2);
    session_info* s = &frame->session_info;
    set_single_pdf_export(s, true);
    bool done = false;
    std::string type_line, naming_line, tree_after;
    bool apply_before = true, apply_after = false;
    window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
        window_test_when_shown("DLG_Download_Type", [&](wxWindow* type) {
            apply_before = window_test_find_control(type, "dl_type_save")->IsEnabled();
            EXPECT_EQ(1, window_test_control<wxRadioBox>(type, "dl_file_type")->GetSelection());
            kd_screenshot_window(type, "DLG_Download_Type.png");
            window_test_choose(type, "dl_file_type", 3);
            apply_after = window_test_find_control(type, "dl_type_save")->IsEnabled();
            window_test_click(type, "dl_type_save");
        });
        window_test_click(dialog, "dl_save_type_change");
        window_test_run_until([&] { return !window_test_is_open(frame->DLG_Download_Type); });
        type_line = label_of(dialog, "dl_save_type_status");
        auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
        tree_after = tree_text(tree, tree->GetRootItem());
        window_test_when_shown("DLG_Download_Naming", [&](wxWindow* naming) {
            kd_screenshot_window(naming, "DLG_Download_Naming.png");
            window_test_choose(naming, "dl_folder_choice", 1);
            window_test_click(naming, "dl_naming_save");
        });
        window_test_click(dialog, "dl_save_naming_change");
        window_test_run_until([&] { return !window_test_is_open(frame->DLG_Download_Naming); });
        naming_line = label_of(dialog, "dl_save_naming_status");
        window_test_click(dialog, "dl_close_download");
        done = true;
    });
    send_export_tool(frame);
    ASSERT_TRUE(window_test_run_until([&] { return done && !window_test_is_open(frame->DLG_DownloadExport); }));
    EXPECT_FALSE(apply_before);
    EXPECT_TRUE(apply_after);
    EXPECT_EQ("Save Plan Sheets As:  Monochrome TIFF Images, No Markups", type_line);
    EXPECT_EQ(std::string::npos, tree_after.find("[2]")) << tree_after;
    EXPECT_EQ("Save to: Sub-Folders, Preserve Sort", naming_line);
    EXPECT_EQ(2, s->download_type);
    EXPECT_EQ(1, s->download_subfolders);
    char stored[64] = "";
    util_wx_config_read_text(s->config, "Download_Settings/File_Type", stored, sizeof stored, "");
    EXPECT_STREQ("MONO_TIFF", stored);
    util_wx_config_write_int(s->config, "Download_Settings/Save_Subfolders", 0);
}

// The tree is drawn in the dialog's font at half the height of the status
// line above it (a readable size), and a click on a sheet's check box brings its volume
// along, tracing the parents' update.
TEST(DownloadDialogWindow, TheTreeUsesItsFontAndItsParentsFollowAClick)
{
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = open_sheets(2);
    set_single_pdf_export(&frame->session_info, true);
    const size_t log_start = kd_test_read_file(frame->session_info.log_path).size();
    int status_height = 0;
    wxFont dialog_font, tree_font;
    std::string clicked;
    bool done = false;
    window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
        status_height = window_test_find_control(dialog, "dl_save_type_status")->GetClientSize().GetHeight();
        dialog_font = dialog->GetFont();
        auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
        ASSERT_NE(nullptr, tree);
        tree_font = tree->GetFont();
        kd_screenshot_window(dialog, "DLG_DownloadExport_tree_font.png");
        wxTreeItemId second = tree_find_label(tree, tree->GetRootItem(), "A-102");
        ASSERT_TRUE(second.IsOk());
        wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, tree, second);
        tree->GetEventHandler()->ProcessEvent(click);
        clicked = tree_text(tree, tree->GetRootItem());
        window_test_click(dialog, "dl_close_download");
        done = true;
    });
    send_export_tool(frame);
    ASSERT_TRUE(window_test_run_until([&] { return done && !window_test_is_open(frame->DLG_DownloadExport); }));
    ASSERT_GT(status_height, 0);
    EXPECT_EQ(dialog_font.GetFaceName(), tree_font.GetFaceName());
    // The largest size whose letters fit half the status line's height.
    EXPECT_LE(tree_font.GetPixelSize().GetHeight(), status_height / 2);
    EXPECT_GE(tree_font.GetPixelSize().GetHeight(), status_height / 2 - 2);
    // The status line stands as tall as its Change button: the labels stay
    // readable.
    EXPECT_GE(tree_font.GetPointSize(), 8);
    EXPECT_EQ("Plans  (2 Sheets) [2]\n  A-101 [2]\n  A-102 [2]\n", clicked);
    EXPECT_NE(std::string::npos,
              kd_test_read_file(frame->session_info.log_path).substr(log_start).find("check_tree_parents"));
}

// A marked-up export whose check is on a volume item that lists no sheet
// (none measured while "w/*" is ticked) has nothing to write: Start says
// so at once, with the volume shown in the main window left as it was.
TEST(DownloadDialogWindow, AMarkedUpExportOfAnEmptyVolumeItemHasNothingToExport)
{
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = open_sheets(2);
    add_site_volume(frame);
    session_info* s = &frame->session_info;
    const int shown_volume = frame->frame_info.volume_id;
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 1);
    const std::string pdf = kd_test_make_dir("marked_up_empty_item") + "/Site.pdf";
    window_test_answers answers;
    std::string listed;
    bool open_after_start = false, done = false;
    window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
        window_test_click(dialog, "dl_with_meas");
        auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
        ASSERT_NE(nullptr, tree);
        wxTreeItemId site = tree_find_label(tree, tree->GetRootItem(), "Floor plans  (2 Sheets)");
        ASSERT_TRUE(site.IsOk());
        wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, tree, site);
        tree->GetEventHandler()->ProcessEvent(click);
        listed = tree_text(tree, tree->GetRootItem());
        window_test_answer_file_dialog(pdf);
        window_test_click(dialog, "dl_start");
        open_after_start = window_test_is_open(dialog);
        window_test_click(dialog, "dl_close_download");
        done = true;
    });
    send_export_tool(frame);
    const bool closed = window_test_run_until([&] { return done && !window_test_is_open(frame->DLG_DownloadExport); });
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 0);
    ASSERT_TRUE(closed);
    EXPECT_EQ("Plans  (2 Sheets) [0]\n"
              "Site [2]\n"
              "  Phase 1 [2]\n"
              "    Floor plans  (2 Sheets) [2]\n",
              listed);
    EXPECT_TRUE(open_after_start);
    EXPECT_EQ(std::vector<std::string>{"Nothing to export: no sheet or page is checked."}, answers.texts);
    EXPECT_EQ(shown_volume, frame->frame_info.volume_id);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

namespace {

// A server project "Lost Tower" checked out into the frame, its sheet
// A-101 shown with a rectangle measured on it and not saved yet. The
// path of that sheet's measurement file, or "" when a step failed.
std::string measured_server_sheet(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    kdserver* server = window_test_server();
    const int project_id =
        kds_new_project(s, "12/01/2027", "", "", "Lost Tower", "", 0, "", "", frame);
    kdserver_volume plans;
    plans.project_id = project_id;
    plans.name = "Plans";
    plans.sort = 1;
    const int volume_id = kdserver_add_volume(server, plans);
    const std::string image = kd_test_read_file(KD_SOURCE_DIR "/samples/kendavor_sample_a101.tif");
    kdserver_sheet sheet;
    sheet.volume_id = volume_id;
    sheet.sheet_id = 1;
    sheet.file_id = 8800 + volume_id;
    sheet.sort = 1;
    sheet.description = "A-101";
    sheet.mime_type = "image/tiff";
    sheet.file_size = (int)image.size();
    sheet.file_sha = sha1_of(image);
    sheet.upload_status = "done";
    if (project_id <= 0 || volume_id <= 0 || kdserver_put_sheet(server, sheet) != 1)
        return "";
    kdserver_put_static(server, kdserver_server_file_path(sheet.file_id), image, 1700000000);
    project_record project = {};
    project.kind = project_kind_server;
    project.project_id = project_id;
    util_strncpy(project.name, "Lost Tower", sizeof project.name);
    vector* v = &frame->vector;
    if (!project_checkout(s, &frame->frame_info, &frame->view, v, &project, frame) ||
        volume_aux__load_volume_list(s, &frame->frame_info, &frame->view, v, frame) != 1 ||
        volume__set(s, &frame->frame_info, &frame->view, v, 0, 0, frame, frame) != 1 ||
        volume_sheet__set(s, 0, &frame->frame_info, &frame->view, v, 0, 0, nullptr) != 1 ||
        !window_test_measure_rectangle(frame))
        return "";
    const vector_saved* store = meas_modify__current_store(v);
    if (!store->path)
        return "";
    return store->path;
}

} // namespace

// The server has withdrawn the check-out when Export reads the sheets of
// every volume, or when Select Sheet reads the volume list: the project
// closes as a lost check-out does, with the server's word, and the
// rectangle measured on the shown sheet since the last timed save is in
// the sheet's measurement file (the check-in of a lost check-out frees
// the stores without writing them).
TEST(DownloadDialogWindow, ACheckOutLostWhileTheVolumesAreReadKeepsTheShownSheetsMeasurements)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_sign_in(frame));
    session_info* s = &frame->session_info;
    kdserver* server = window_test_server();
    struct row {
        const char* road;
        const char* dialog;  // ended should it show
        std::function<void()> open;
    } rows[] = {
        {"Export", "DLG_DownloadExport", [frame] { send_export_tool(frame); }},
        {"Select Sheet", "DLG_SelectSheet",
         [frame] { frame->CallAfter([frame] { m_volume_select_sheet(frame); }); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.road);
        const std::string file = measured_server_sheet(frame);
        ASSERT_NE("", file);
        ASSERT_EQ(std::string::npos, kd_test_read_file(file).find("measure_count=1"))
            << "measured since the last save";
        kdserver_fault refusal;
        refusal.kind = kdserver_fault_kind::error_reply;
        refusal.text = "Project not checked out";
        refusal.count = 0;
        kdserver_set_fault(server, "volume_list", refusal);
        window_test_answers answers;
        window_test_when_shown(r.dialog, [&](wxWindow* dialog) {
            static_cast<wxDialog*>(dialog)->EndModal(wxID_CANCEL);
        }, 5000);
        r.open();
        EXPECT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }));
        window_test_pump(300);
        kdserver_clear_faults(server);
        kd_screenshot_window(frame, std::string("checkout_lost_") + r.dialog + ".png");
        EXPECT_EQ(std::vector<std::string>{"Project not checked out"}, answers.texts);
        EXPECT_EQ(0, s->project_kind);
        EXPECT_EQ(-1, frame->frame_info.volume_id);
        EXPECT_NE(std::string::npos, kd_test_read_file(file).find("measure_count=1"));
    }
}
