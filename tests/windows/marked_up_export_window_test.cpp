// The PDF of sheets with their measurements on the real main frame: the
// marked-up run over a volume's checked sheets, read back by qpdf,
// pdfimages and the pixels of pdftoppm; a sheet that cannot be loaded; a
// cancel mid-run; the road from the toolbar's Export; the one-page
// export while the History window is open; and a specification
// document's pages, listed in the tree when it is expanded or checked and
// exported page by page.
#include "tests/support/local_project_files.h"
#include "tests/support/sha1_text.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/volume_projects.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_static.h"
#include "tools/server/kdserver_store.h"

#include "app/kendavor_app.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/volume_records.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "measure/engine/vector_status.h"
#include "ui/measure/measure_frame.h"
#include "ui/print/download_request.h"
#include "ui/print/wx/download_marked_up.h"
#include "ui/print/wx/download_tree.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

int pdf_pages(const std::string& path)
{
    std::string info = shell_output("pdfinfo '" + path + "'");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

bool qpdf_clean(const std::string& path)
{
    return shell_output("qpdf --check '" + path + "'").find("No syntax or stream encoding errors") !=
           std::string::npos;
}

// Page `page` (from 1) of the PDF at 15 dpi: a 3000 x 2000 sheet at 150
// dpi becomes 300 x 200 pixels, one picture pixel for 10 sheet pixels.
wxImage page_picture(const std::string& pdf, int page)
{
    std::string out = kd_test_make_dir("marked_up_pages") + "/page";
    shell_output("pdftoppm -r 15 -png -f " + std::to_string(page) + " -l " + std::to_string(page) +
        " -singlefile '" + pdf + "' '" + out + "'");
    return wxImage(wxString::FromUTF8(out + ".png"));
}

// Picture pixels in the box (sheet pixels / 10) that are not white.
int coloured_pixels(const wxImage& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1 && y < picture.GetHeight(); y++)
        for (int x = x0; x < x1 && x < picture.GetWidth(); x++)
            count += picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) <
                             3 * 235
                         ? 1
                         : 0;
    return count;
}

// The open project's sheets with a rectangle over the middle of the first
// (sheet pixels 1000,700 to 2000,1300) written to its measurement file,
// the request in marked-up mode and the dialog's tree rebuilt with every
// item checked.
void measure_and_check_all(measuring_sheet& sheet)
{
    KendavorFrame* frame = sheet.frame;
    items_add_rectangle(frame, frame->vector.current_group_index, {1000, 700}, {2000, 1300}, 1.0);
    measure_regenerate(frame);
    ASSERT_TRUE(vector__save_to_server(&frame->session_info, &frame->frame_info, &frame->vector,
                                       false, nullptr));
    download_request_now().marked_up = 1;
    download_request_now().with_meas = 0;
    m_download_fill_tree(frame);
    wxTreeCtrl* tree = download_tree(frame);
    ASSERT_NE(nullptr, tree);
    check_tree_children(tree, tree->GetRootItem(), 2);
}

std::vector<window_test_sheet> plain_sheets(int count)
{
    return std::vector<window_test_sheet>(count, window_test_sheet());
}

download_result run_into(KendavorFrame* frame, const std::string& pdf,
                         std::string* failure = nullptr)
{
    session_info* s = &frame->session_info;
    util_strncpy(s->download_folder, pdf.c_str(), sizeof s->download_folder);
    download_result result = download_marked_up_run(frame, failure);
    s->download_folder[0] = 0;
    download_request_now().marked_up = 0;
    return result;
}

// A click on the check box of `item`, as the tree reports it.
void export_click_check_box(wxTreeCtrl* tree, wxTreeItemId item)
{
    wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, tree, item);
    tree->GetEventHandler()->ProcessEvent(click);
}

// The share of the pixels of `picture` inside the box (fractions of its
// width and height) that are dark, or with `colour` strongly coloured (a
// measurement's fill, never the black and grey of a drawing).
double export_pixel_share(const wxImage& picture, double x0, double y0, double x1, double y1,
                          bool colour)
{
    int count = 0, total = 0;
    for (int y = int(y0 * picture.GetHeight()); y < int(y1 * picture.GetHeight()); y++)
        for (int x = int(x0 * picture.GetWidth()); x < int(x1 * picture.GetWidth()); x++) {
            const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y),
                      b = picture.GetBlue(x, y);
            const bool counted = colour ? std::max({r, g, b}) - std::min({r, g, b}) > 60
                                        : r + g + b < 3 * 100;
            count += counted ? 1 : 0;
            total++;
        }
    return total ? double(count) / total : 0;
}

// The index of the local volume `name`; -1 when none.
int export_volume_index(const session_info* s, const char* name)
{
    for (int i = 0; i < s->local_volume_count; i++)
        if (std::string(s->local_volumes[i].name) == name)
            return i;
    return -1;
}

// Opens the download dialog from the toolbar's Export in marked-up mode
// and runs `act` inside it; true once `act` ran and the dialog closed.
bool export_in_marked_up_dialog(KendavorFrame* frame, const std::function<void(wxWindow*)>& act)
{
    session_info* s = &frame->session_info;
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 1);
    bool acted = false;
    window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
        act(dialog);
        acted = true;
        if (window_test_is_open(frame->DLG_DownloadExport)) {
            ADD_FAILURE() << "the dialog is still open";
            frame->DLG_DownloadExport->EndModal(wxID_CANCEL);
        }
    });
    items_send_tool(frame, "ID_Export");
    const bool done = window_test_run_until(
        [&] { return acted && !window_test_is_open(frame->DLG_DownloadExport); }, 120000);
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 0);
    return done;
}

} // namespace

// A measured sheet is rendered in colour with its rectangle where it was
// drawn; a sheet with nothing measured is its own black-and-white page;
// every item done is unchecked and the window is left on the last sheet.
TEST(MarkedUpExport, EachCheckedSheetIsAPageWithItsMeasurements)
{
    measuring_sheet sheet(plain_sheets(2));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    measure_and_check_all(sheet);
    std::string pdf = kd_test_make_dir("marked_up") + "/Job 12.pdf";
    EXPECT_EQ(DOWNLOAD_RESULT_COMPLETE, run_into(frame, pdf));
    EXPECT_TRUE(qpdf_clean(pdf));
    EXPECT_EQ(2, pdf_pages(pdf));
    // Page 1 a colour picture, page 2 the sheet's own Group 4 bits.
    std::string images = shell_output("pdfimages -list '" + pdf + "'");
    EXPECT_NE(std::string::npos, images.find("jpeg")) << images;
    EXPECT_NE(std::string::npos, images.find("ccitt")) << images;
    // The outline titles are the sheet names.
    std::string outline = shell_output("qpdf --json --json-key=outlines '" + pdf + "'");
    EXPECT_NE(std::string::npos, outline.find("A-101")) << outline;
    EXPECT_NE(std::string::npos, outline.find("A-102")) << outline;

    wxImage first = page_picture(pdf, 1);
    ASSERT_TRUE(first.IsOk());
    EXPECT_EQ(300, first.GetWidth());
    // Inside the rectangle (away from its outline) the fill colours every
    // pixel; the sheet elsewhere stays white.
    EXPECT_GT(coloured_pixels(first, 110, 80, 190, 120), 80 * 40 * 9 / 10);
    EXPECT_EQ(0, coloured_pixels(first, 20, 20, 80, 60));
    EXPECT_EQ(0, coloured_pixels(first, 220, 140, 280, 180));
    wxImage second = page_picture(pdf, 2);
    ASSERT_TRUE(second.IsOk());
    EXPECT_EQ(0, coloured_pixels(second, 110, 80, 190, 120));

    EXPECT_FALSE(tree_any_checked(download_tree(frame)));
    EXPECT_EQ(1, frame->view.sheet_index);
    EXPECT_EQ(0, frame->session_info.prefetch_paused);
}

// A sheet whose file is gone from the project, or damaged, fails its
// page: the run ends with an error and leaves no PDF (never the sheet shown
// before under its name), also where a file of that name stood before.
TEST(MarkedUpExport, ASheetThatCannotBeLoadedLeavesNoPdf)
{
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "damaged");
        measuring_sheet sheet(plain_sheets(3));
        ASSERT_TRUE(sheet.ready);
        KendavorFrame* frame = sheet.frame;
        session_info* s = &frame->session_info;
        measure_and_check_all(sheet);
        std::string bad = kd_test_local_sheet_path(s->project.path, 1);
        ASSERT_TRUE(std::filesystem::exists(bad)) << bad;
        if (missing)
            std::filesystem::remove(bad);
        else
            std::ofstream(bad, std::ios::trunc) << "II*";

        std::string pdf = kd_test_make_dir("marked_up_failing") + "/Job.pdf";
        std::ofstream(pdf) << "an older export";
        window_test_answers answers;
        std::string failure;
        EXPECT_EQ(DOWNLOAD_RESULT_ERROR, run_into(frame, pdf, &failure));
        EXPECT_EQ(std::string("Sheet \"") + s->local_volumes[0].sheets[1].description + "\" of \"" +
                      s->local_volumes[0].name + "\" could not be loaded",
                  failure);
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_EQ("", shell_output("ls -A '" + pdf.substr(0, pdf.rfind('/')) + "'"));
        EXPECT_EQ(0, s->prefetch_paused);
        // The first sheet was done, the failing one and the next were not.
        wxTreeCtrl* tree = download_tree(frame);
        EXPECT_EQ(0, tree->GetItemState(tree_find_item(tree, tree->GetRootItem(), 0, 0, 0)));
        EXPECT_EQ(2, tree->GetItemState(tree_find_item(tree, tree->GetRootItem(), 0, 1, 0)));
    }
}

// A PDF that cannot be made says which file and why (a folder under a
// regular file fails for root as for a user), and the dialog stays open.
TEST(MarkedUpExport, APdfThatCannotBeMadeSaysWhereAndWhy)
{
    measuring_sheet sheet(plain_sheets(1));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    measure_and_check_all(sheet);
    const std::string folder = kd_test_make_dir("marked_up_unwritable");
    std::ofstream(folder + "/plain") << "x";
    const std::string pdf = folder + "/plain/Job.pdf";
    window_test_answers answers;
    std::string failure;
    EXPECT_EQ(DOWNLOAD_RESULT_NOTHING, run_into(frame, pdf, &failure));
    EXPECT_EQ(std::vector<std::string>{"Error creating PDF file\n" + pdf + ": " + strerror(ENOTDIR)},
              answers.texts);
    EXPECT_EQ("plain\n", shell_output("ls -A '" + folder + "'"));
}

// The close button pressed while the run yields after its first page: the
// run stops before the next page and no PDF is left.
TEST(MarkedUpExport, ACancelMidRunLeavesNoPdf)
{
    measuring_sheet sheet(plain_sheets(3));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    measure_and_check_all(sheet);
    wxTreeCtrl* tree = download_tree(frame);
    wxTreeItemId first = tree_find_item(tree, tree->GetRootItem(), 0, 0, 0);
    ASSERT_TRUE(first.IsOk());
    // As a user does: the close button, once the first page is done.
    bool pressed = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!pressed && in_yield && tree->GetItemState(first) == 0) {
            pressed = true;
            wxCommandEvent click;
            frame->OnDownload_Close(click);
        }
    });
    timer.Start(1);
    std::string pdf = kd_test_make_dir("marked_up_cancel") + "/Job.pdf";
    EXPECT_EQ(DOWNLOAD_RESULT_CANCELLED, run_into(frame, pdf));
    timer.Stop();
    EXPECT_TRUE(pressed);
    download_cancel = 0;
    EXPECT_EQ("", shell_output("ls -A '" + pdf.substr(0, pdf.rfind('/')) + "'"));
    // The last sheet was never reached.
    wxTreeItemId last = tree_find_item(tree, tree->GetRootItem(), 0, 2, 0);
    ASSERT_TRUE(last.IsOk());
    EXPECT_EQ(2, tree->GetItemState(last));
    EXPECT_EQ(0, frame->session_info.prefetch_paused);
}

// From the toolbar's Export on a project with a measurement: the dialog in
// marked-up mode lists the measured sheet by phase, Select All and Start
// ask for the PDF file (".pdf" added to a bare name) and write one page
// per sheet, the measured one showing its rectangle.
TEST(MarkedUpExport, ExportFromTheToolbarWritesTheMeasuredSheet)
{
    measuring_sheet sheet(plain_sheets(2));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    session_info* s = &frame->session_info;
    items_add_rectangle(frame, frame->vector.current_group_index, {1000, 700}, {2000, 1300}, 1.0);
    measure_regenerate(frame);
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 1);
    std::string folder = kd_test_make_dir("marked_up_toolbar");

    window_test_answers answers;
    bool acted = false;
    std::string type_line;
    window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
        acted = true;
        if (wxWindow* line = window_test_find_control(dialog, "dl_save_type_status"))
            type_line = std::string(line->GetLabel().utf8_str());
        window_test_click(dialog, "dl_select_all");
        window_test_answer_file_dialog(folder + "/Marked");
        window_test_click(dialog, "dl_start");
        if (window_test_is_open(frame->DLG_DownloadExport)) {
            ADD_FAILURE() << "the run did not end the dialog";
            frame->DLG_DownloadExport->EndModal(wxID_CANCEL);
        }
    });
    items_send_tool(frame, "ID_Export");
    ASSERT_TRUE(window_test_run_until(
        [&] { return acted && !window_test_is_open(frame->DLG_DownloadExport); }));
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 0);
    EXPECT_EQ("Save Plan Sheets As:  PDF with Measurements", type_line);
    EXPECT_EQ(std::vector<std::string>{"Download Complete"}, answers.texts);
    std::string pdf = folder + "/Marked.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(qpdf_clean(pdf));
    EXPECT_EQ(2, pdf_pages(pdf));
    wxImage first = page_picture(pdf, 1);
    ASSERT_TRUE(first.IsOk());
    EXPECT_GT(coloured_pixels(first, 110, 80, 190, 120), 80 * 40 * 9 / 10);
    char remembered[1024] = "";
    util_wx_config_read_text(s->config, "/Export/Marked_Up_Output_Folder", remembered,
                             sizeof remembered, "");
    EXPECT_EQ(folder, remembered);
}

// In a marked-up export a measured plan sheet is listed by phase, with the
// phase's name, only when the project has two or more phases; with one
// phase, or no phase list, it is the sheet's name starred.
TEST(MarkedUpExport, AMeasuredSheetIsListedByPhaseOnlyWithTwoOrMorePhases)
{
    measuring_sheet sheet(plain_sheets(2));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    session_info* s = &frame->session_info;
    items_add_rectangle(frame, frame->vector.current_group_index, {1000, 700}, {2000, 1300}, 1.0);
    measure_regenerate(frame);
    ASSERT_TRUE(vector__save_to_server(s, &frame->frame_info, &frame->vector, false, nullptr));
    const int project_phases = s->phase_count;
    const struct {
        int phase_count;
        const char* measured;
    } rows[] = {
        {2, "* A-101 - Base"},
        {1, "* A-101"},
        {0, "* A-101"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.phase_count);
        s->phase_count = row.phase_count;
        std::string listed;
        ASSERT_TRUE(export_in_marked_up_dialog(frame, [&](wxWindow* dialog) {
            if (auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree"))
                listed = tree_text(tree, tree->GetRootItem());
            if (row.phase_count == 1)
                kd_screenshot_window(dialog, "DLG_DownloadExport_one_phase.png");
            window_test_click(dialog, "dl_close_download");
        }));
        // The sheet shown comes checked.
        EXPECT_EQ(std::string("Plans  (2 Sheets) [1]\n  ") + row.measured + " [2]\n  A-102 [0]\n",
                  listed);
    }
    s->phase_count = project_phases;
}

// While the History window is open Export writes the sheet shown as one
// page with its measurements; a cancelled file dialog writes nothing.
TEST(MarkedUpExport, HistoryOpenExportsTheShownSheetAlone)
{
    measuring_sheet sheet(plain_sheets(2));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    items_add_rectangle(frame, frame->vector.current_group_index, {1000, 700}, {2000, 1300}, 1.0);
    measure_regenerate(frame);
    std::string folder = kd_test_make_dir("review_export");
    frame->WIN_History->Show();
    {
        window_test_answers answers;
        window_test_answer_file_dialog("");
        m_download_dlg(frame, 0);
        EXPECT_TRUE(answers.texts.empty());
        EXPECT_EQ("", shell_output("ls -A '" + folder + "'"));
    }
    window_test_answers answers;
    window_test_answer_file_dialog(folder + "/Shown.PDF");
    m_download_dlg(frame, 0);
    frame->WIN_History->Hide();
    EXPECT_FALSE(window_test_is_open(frame->DLG_DownloadExport));
    EXPECT_EQ(std::vector<std::string>{"Download Complete"}, answers.texts);
    std::string pdf = folder + "/Shown.PDF";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(qpdf_clean(pdf));
    EXPECT_EQ(1, pdf_pages(pdf));
    wxImage page = page_picture(pdf, 1);
    ASSERT_TRUE(page.IsOk());
    EXPECT_GT(coloured_pixels(page, 110, 80, 190, 120), 80 * 40 * 9 / 10);
    EXPECT_EQ(0, coloured_pixels(page, 20, 20, 80, 60));
    // The main window still shows its sheet.
    EXPECT_EQ(0, frame->view.sheet_index);
}

// Two specification documents (copies of the two-page sample set, the
// second with a rectangle on its second page): expanding the first lists
// its pages in place of its placeholder; a click on the second's check box
// lists its pages checked, the measured one by phase, and clears the
// first; Start writes the second's two pages in order, the measured one
// with its rectangle.
TEST(MarkedUpExport, ACheckedSpecificationDocumentIsWrittenPageByPage)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project({{"Specs", true}, {"Addenda", true}}, &folder, 1);
    ASSERT_NE(nullptr, frame);
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    vector* v = &frame->vector;
    const int addenda = export_volume_index(s, "Addenda");
    ASSERT_GE(addenda, 0);
    ASSERT_EQ(1, volume_aux__set_tmp_volumes(s->local_volume_count, s->local_volumes, f));
    ASSERT_EQ(1, volume__set(s, f, &frame->view, v, addenda, 0, frame, frame));
    ASSERT_EQ(1, volume_sheet__set(s, 0, f, &frame->view, v, 1, 0, nullptr));
    const view& page = frame->view;
    const int w = page.xform.image_w, h = page.xform.image_h;
    ASSERT_GT(w, 0);
    ASSERT_TRUE(meas_modify__set_scale(v, page.sheet_id, 4, "Feet", w, h, true));
    ASSERT_TRUE(group__new(s, page.sheet_id, v));
    ASSERT_TRUE(meas_modify__keep_group(v, v->current_group_index));
    // In the margin, white on both pages of the sample.
    items_add_rectangle(frame, v->current_group_index, {w * 5 / 100, h * 6 / 100},
                        {w * 12 / 100, h * 14 / 100}, 1.0);
    ASSERT_TRUE(vector__save_to_server(s, f, v, false, nullptr));

    const std::string pdf = kd_test_make_dir("marked_up_document") + "/Addenda.pdf";
    window_test_answers answers;
    std::string before, listed, checked;
    ASSERT_TRUE(export_in_marked_up_dialog(frame, [&](wxWindow* dialog) {
        auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
        if (!tree)
            return;
        const wxTreeItemId root = tree->GetRootItem();
        before = tree_text(tree, root);
        wxTreeItemId specs = tree_find_label(tree, root, "Specs (2 pages)");
        wxTreeItemId second = tree_find_label(tree, root, "Addenda (2 pages)");
        if (!specs.IsOk() || !second.IsOk())
            return;
        tree->Expand(specs);
        listed = tree_text(tree, root);
        kd_screenshot_window(dialog, "DLG_DownloadExport_document_pages.png");
        export_click_check_box(tree, specs);
        export_click_check_box(tree, second);
        checked = tree_text(tree, root);
        window_test_answer_file_dialog(pdf);
        window_test_click(dialog, "dl_start");
    }));
    EXPECT_EQ("Plans  (1 Sheet) [0]\n"
              "  A-101 [0]\n"
              "Specs (2 pages) [0]\n"
              "  <Loading Sheets> (2) [0]\n"
              "Addenda (2 pages) [0]\n"
              "  <Loading Sheets> (3) [0]\n",
              before);
    EXPECT_EQ("Plans  (1 Sheet) [0]\n"
              "  A-101 [0]\n"
              "Specs (2 pages) [0]\n"
              "  Page 1 [0]\n"
              "  Page 2 [0]\n"
              "Addenda (2 pages) [0]\n"
              "  <Loading Sheets> (3) [0]\n",
              listed);
    EXPECT_EQ("Plans  (1 Sheet) [0]\n"
              "  A-101 [0]\n"
              "Specs (2 pages) [0]\n"
              "  Page 1 [0]\n"
              "  Page 2 [0]\n"
              "Addenda (2 pages) [2]\n"
              "  Page 1 [2]\n"
              "  * Page 2 - Base [2]\n",
              checked);
    EXPECT_EQ(std::vector<std::string>{"Download Complete"}, answers.texts);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(qpdf_clean(pdf));
    EXPECT_EQ(2, pdf_pages(pdf));
    // The sample's pages are 24 x 18 inches.
    const std::string sizes = shell_output("pdfinfo -f 1 -l 2 '" + pdf + "'");
    EXPECT_NE(std::string::npos, sizes.find("Page    1 size:  1728 x 1296 pts")) << sizes;
    EXPECT_NE(std::string::npos, sizes.find("Page    2 size:  1728 x 1296 pts")) << sizes;
    std::string outline = shell_output("qpdf --json --json-key=outlines '" + pdf + "'");
    EXPECT_NE(std::string::npos, outline.find("Page 2")) << outline;

    // The site plan's black building is on the second page only; the
    // rectangle is coloured on the second page and nowhere on the first.
    wxImage first = page_picture(pdf, 1);
    wxImage second = page_picture(pdf, 2);
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    EXPECT_LT(export_pixel_share(first, 0.35, 0.49, 0.44, 0.57, false), 0.3);
    EXPECT_GT(export_pixel_share(second, 0.35, 0.49, 0.44, 0.57, false), 0.9);
    EXPECT_EQ(0, export_pixel_share(first, 0, 0, 1, 1, true));
    EXPECT_GT(export_pixel_share(second, 0.06, 0.07, 0.11, 0.13, true), 0.8);
}

// A document whose file is gone keeps its placeholder when expanded or
// checked; Start then says that nothing is to be written, leaves the
// dialog open and writes no file. Once the file is back, expanding lists
// the pages, checked as the document is.
TEST(MarkedUpExport, ADocumentThatCannotBeReadKeepsItsPlaceholderAndStartSaysSo)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project({{"Specs", true}}, &folder, 1);
    ASSERT_NE(nullptr, frame);
    session_info* s = &frame->session_info;
    const int specs_index = export_volume_index(s, "Specs");
    ASSERT_GE(specs_index, 0);
    const std::string file = folder + "/" + s->local_volumes[specs_index].file_base;
    std::filesystem::rename(file, file + ".away");

    const std::string pdf = kd_test_make_dir("marked_up_unreadable") + "/Specs.pdf";
    window_test_answers answers;
    std::string expanded, checked, after_start, relisted;
    bool open_after_start = false;
    ASSERT_TRUE(export_in_marked_up_dialog(frame, [&](wxWindow* dialog) {
        auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
        wxTreeItemId specs = tree ? tree_find_label(tree, tree->GetRootItem(), "Specs (2 pages)")
                                  : wxTreeItemId();
        if (!specs.IsOk())
            return;
        tree->Expand(specs);
        expanded = tree_text(tree, specs);
        export_click_check_box(tree, specs);
        checked = tree_text(tree, specs);
        window_test_answer_file_dialog(pdf);
        window_test_click(dialog, "dl_start");
        open_after_start = window_test_is_open(dialog);
        std::filesystem::rename(file + ".away", file);
        tree->Collapse(specs);
        tree->Expand(specs);
        relisted = tree_text(tree, specs);
        window_test_click(dialog, "dl_close_download");
    }));
    EXPECT_EQ("<Loading Sheets> (2) [0]\n", expanded);
    EXPECT_EQ("<Loading Sheets> (2) [2]\n", checked);
    EXPECT_TRUE(open_after_start);
    EXPECT_EQ(std::vector<std::string>{"Nothing to export: no sheet or page is checked."},
              answers.texts);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ("Page 1 [2]\nPage 2 [2]\n", relisted);
}

// A server project's specification document: checking it fetches the
// document from the server, lists its pages checked, and Start writes
// them.
TEST(MarkedUpExport, AServerProjectsDocumentIsFetchedListedAndWritten)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_sign_in(frame));
    kdserver* server = window_test_server();
    const int project_id = 7401;
    kdserver_volume volume;
    volume.project_id = project_id;
    volume.name = "Specifications.pdf";
    volume.sort = 1;
    const int volume_id = kdserver_add_volume(server, volume);
    ASSERT_GT(volume_id, 0);
    ASSERT_EQ(1, kdserver_set_value(server, "volume:" + std::to_string(volume_id), "type",
                                    "specs"));
    const std::string document =
        kd_test_read_file(std::string(KD_SOURCE_DIR) + "/samples/kendavor_sample_plans.pdf");
    kdserver_sheet file;
    file.volume_id = volume_id;
    file.sheet_id = 1;
    file.file_id = 7402;
    file.file_size = (int)document.size();
    file.page_count = 2;
    file.sort = 1;
    file.description = "Specifications.pdf";
    file.mime_type = "application/pdf";
    file.file_sha = sha1_of(document);
    file.upload_status = "done";
    ASSERT_EQ(1, kdserver_put_sheet(server, file));
    kdserver_put_static(server, kdserver_server_file_path(file.file_id), document, 1700000000);
    session_info* s = &frame->session_info;
    s->project_kind = 1;
    s->project.project_id = project_id;
    s->phase_count = 1;
    s->project.phase_count = 1;

    kdserver_clear_requests(server);
    const std::string pdf = kd_test_make_dir("marked_up_server") + "/Specifications.pdf";
    window_test_answers answers;
    std::string checked;
    const bool ran = export_in_marked_up_dialog(frame, [&](wxWindow* dialog) {
        auto* tree = window_test_control<wxTreeCtrl>(dialog, "dl_file_tree");
        if (!tree)
            return;
        wxTreeItemIdValue cookie;
        wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
        if (!item.IsOk())
            return;
        export_click_check_box(tree, item);
        checked = tree_text(tree, tree->GetRootItem());
        window_test_answer_file_dialog(pdf);
        window_test_click(dialog, "dl_start");
    });
    volume_aux__unload_volume(s, &frame->frame_info, &frame->view, &frame->vector, 0);
    s->project_kind = 0;
    s->project.project_id = 0;
    s->phase_count = 0;
    ASSERT_TRUE(ran);
    EXPECT_EQ("Specifications.pdf (1 page) [2]\n"
              "  Page 1 [2]\n"
              "  Page 2 [2]\n",
              checked);
    int fetched = 0;
    for (const kdserver_request& request : kdserver_requests(server))
        fetched += request.path == kdserver_server_file_path(file.file_id) ? 1 : 0;
    EXPECT_GE(fetched, 1);
    EXPECT_EQ(std::vector<std::string>{"Download Complete"}, answers.texts);
    EXPECT_TRUE(qpdf_clean(pdf));
    EXPECT_EQ(2, pdf_pages(pdf));
}

// The PDF file's name typed into the export's file dialog with a folder
// in it, then Enter: a folder relative to the dialog's own, or a whole
// path, is where the PDF goes. A folder that does not exist is refused by
// the dialog, and a bare name whose ".pdf" file exists is asked about, since
// the dialog only asked about the name as typed; either way nothing is
// written and no run is reported.
TEST(MarkedUpExport, AFolderTypedWithTheFileNameIsKept)
{
    measuring_sheet sheet(plain_sheets(2));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    session_info* s = &frame->session_info;
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 1);
    const std::string base = kd_test_make_dir("typed_export");
    std::filesystem::create_directories(base + "/Plans");
    std::filesystem::create_directories(base + "/Elsewhere");
    enum outcome { WRITTEN, REFUSED, NOT_REPLACED };
    struct row {
        std::string typed;
        outcome result;
        std::string written;  // under `base`
        std::string remembered;
    };
    const row rows[] = {
        {"Plans/Typed", WRITTEN, "/Plans/Typed.pdf", base + "/Plans"},
        {base + "/Elsewhere/Named.PDF", WRITTEN, "/Elsewhere/Named.PDF", base + "/Elsewhere"},
        {"Missing/Plan", REFUSED, "", base},
        {"Plans/Typed", NOT_REPLACED, "/Plans/Typed.pdf", base},  // the first row's file
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        util_wx_config_write_text(s->config, "/Export/Marked_Up_Output_Folder", base.c_str());
        const std::string listing = "cd '" + base + "' && find . | sort && md5sum Plans/*";
        const std::string before = shell_output(listing);
        window_test_answers answers;
        answers.answer = [](const std::string& text) {
            return text.find("already exists") != std::string::npos ? wxID_NO : wxID_OK;
        };
        std::shared_ptr<window_test_file_typing> typing;
        bool acted = false;
        window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
            acted = true;
            window_test_click(dialog, "dl_select_all");
            typing = window_test_type_in_file_dialog(r.typed);
            window_test_click(dialog, "dl_start");
            // A name not taken leaves the export dialog as it was.
            if (window_test_is_open(frame->DLG_DownloadExport))
                window_test_click(dialog, "dl_close_download");
        });
        items_send_tool(frame, "ID_Export");
        ASSERT_TRUE(window_test_run_until([&] {
            return acted && typing && typing->done &&
                   !window_test_is_open(frame->DLG_DownloadExport);
        }));
        char remembered[1024] = "";
        util_wx_config_read_text(s->config, "/Export/Marked_Up_Output_Folder", remembered,
                                 sizeof remembered, "");
        EXPECT_EQ(r.remembered, remembered);
        EXPECT_EQ(r.result == REFUSED, typing->refusal.find("No such file or directory") !=
                                           std::string::npos)
            << typing->refusal;
        if (r.result == WRITTEN) {
            EXPECT_EQ(std::vector<std::string>{"Download Complete"}, answers.texts);
            EXPECT_TRUE(qpdf_clean(base + r.written));
            EXPECT_EQ(2, pdf_pages(base + r.written));
            continue;
        }
        EXPECT_EQ(r.result == NOT_REPLACED
                      ? std::vector<std::string>{"\"Typed.pdf\" already exists.\nDo you want to replace it?"}
                      : std::vector<std::string>{},
                  answers.texts);
        EXPECT_EQ(before, shell_output(listing));
    }
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 0);
}
