// The print windows on the real frame: the toolbar's Print opens the Print
// dialog over the folder printers, its settings read back from the
// controls, a page printed into the printer's job, and Select Sheets
// printing several sheets into one job.
#include "tests/support/ipp_printer.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/print_steps.h"

#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "ui/measure/measure_frame.h"
#include "core/platform_launch.h"
#include "ui/print/print_backend.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Clicks Setup in the Print dialog `w`; `edit` changes the printer settings
// dialog, which is then closed with OK. Our settings dialog stands in for a
// driver's: it runs modal inside the Print dialog, so it is answered from
// the loop it runs. False when it never showed.
bool run_setup(wxWindow* w, const std::function<void(wxDialog*)>& edit)
{
    bool edited = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(top);
            if (!dialog || top->GetName() != "DLG_PrinterSettings" || !dialog->IsModal())
                continue;
            edit(dialog);
            timer.Stop();
            edited = true;
            dialog->EndModal(wxID_OK);
            return;
        }
    });
    timer.Start(100);
    window_test_click(w, "ID_print_setup");
    timer.Stop();
    return edited;
}

} // namespace

TEST(PrintWindow, ToolbarPrintOpensTheDialogAndPrintsTheSheetAsOnePage)
{
    KendavorFrame* frame = window_test_frame();
    printer_folder printers;
    window_test_sheet sheet;
    sheet.width = 3000;
    sheet.height = 2000;
    sheet.dpi = 200;
    ASSERT_TRUE(window_test_open_project(frame, {sheet, sheet}));
    wxConfigBase::Get()->DeleteEntry("/UserPreferences/Drawing_Print/Scale_Choice");

    ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
        auto* choice = window_test_control<wxChoice>(w, "printer_choice");
        ASSERT_NE(nullptr, choice);
        // The two printers, then the PDF file.
        ASSERT_EQ(3u, choice->GetCount());
        EXPECT_EQ("PDF File", std::string(choice->GetString(2).utf8_str()));
        EXPECT_EQ("Office", std::string(choice->GetStringSelection().utf8_str()));
        EXPECT_EQ("Letter (8.5x11.0)", control_label(w, "paper_size"));
        // The whole sheet is in the window: Current View is not offered.
        auto* include = window_test_control<wxRadioBox>(w, "ID_print_include");
        EXPECT_EQ(0, include->GetSelection());
        EXPECT_FALSE(include->IsItemEnabled(1));
        // No saved setting: Full Scale, 100 %.
        auto* scale_choice = window_test_control<wxRadioBox>(w, "ID_print_scale_choice");
        EXPECT_EQ(1, scale_choice->GetSelection());
        EXPECT_EQ("100.0", std::string(window_test_control<wxTextCtrl>(w, "ID_print_scale")
                                           ->GetValue().utf8_str()));
        // 15 x 10 inches lie better turned on the 8 x 10.5 inch page.
        EXPECT_EQ("Scaled Sheet: 10.0 x 15.0 inches", control_label(w, "image_size"));
        EXPECT_TRUE(control_enabled(w, "ID_print_select"));

        // Typed scales read back from the controls.
        struct typed {
            const char* text;
            int choice;
            bool printable;
        };
        for (typed t : {typed{"50", 2, true}, typed{"75", 3, true}, typed{"0.5", 3, false},
                        typed{"1000", 3, false}, typed{"100", 1, true}}) {
            window_test_type(w, "ID_print_scale", t.text);
            EXPECT_EQ(t.choice, scale_choice->GetSelection()) << t.text;
            EXPECT_EQ(t.printable, control_enabled(w, "ID_print_now")) << t.text;
        }
        window_test_choose(w, "ID_print_scale_choice", 0);
        EXPECT_EQ("Perfect (scale arbitrary)", control_label(w, "print_fit"));
        window_test_click(w, "ID_print_now");
    }));
    ASSERT_TRUE(std::filesystem::exists(printers.job(1)));
    EXPECT_EQ(1, pdf_page_count(printers.job(1)));
    EXPECT_FALSE(std::filesystem::exists(printers.job(2)));
    // The settings of a print that went out are kept.
    EXPECT_EQ(1, wxConfigBase::Get()->ReadLong("/UserPreferences/Drawing_Print/Scale_Choice", -1));
    EXPECT_EQ("Office", std::string(wxConfigBase::Get()
                                        ->Read("/UserPreferences/Drawing_Print/Printer_Name")
                                        .utf8_str()));
    window_test_close_project(frame);
}

// A sheet that tells no resolution has no printed size: it prints only
// fitted to the page. Full, Half and Custom Scale keep Print off, also when
// another printer or Setup brings the dialog up to date.
TEST(PrintWindow, ASheetWithoutDpiPrintsOnlyFittedToThePage)
{
    KendavorFrame* frame = window_test_frame();
    printer_folder printers;
    window_test_sheet bare;
    bare.dpi = 0;
    ASSERT_TRUE(window_test_open_project(frame, {bare}));
    ASSERT_LT(frame->view.xform.dpi, 2);
    wxConfigBase::Get()->DeleteEntry("/UserPreferences/Drawing_Print/Scale_Choice");
    wxImage before = kd_capture_window(frame->DLG_Print);
    ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
        auto* scale_choice = window_test_control<wxRadioBox>(w, "ID_print_scale_choice");
        ASSERT_NE(nullptr, scale_choice);
        EXPECT_EQ(0, scale_choice->GetSelection());
        EXPECT_TRUE(control_enabled(w, "ID_print_now"));
        for (int choice : {1, 2, 3}) {
            SCOPED_TRACE(choice);
            window_test_choose(w, "ID_print_scale_choice", choice);
            EXPECT_FALSE(control_enabled(w, "ID_print_now"));
            // Office, Plotter, Office: the print below goes to Office.
            window_test_choose(w, "printer_choice", (choice + 1) % 2);
            EXPECT_FALSE(control_enabled(w, "ID_print_now")) << "after the printer choice";
            EXPECT_TRUE(run_setup(w, [](wxDialog*) {}));
            EXPECT_FALSE(control_enabled(w, "ID_print_now")) << "after Setup";
            EXPECT_TRUE(control_enabled(w, "ID_print_setup"));
        }
        kd_screenshot_window(w, "DLG_Print_without_dpi.png", &before);
        window_test_choose(w, "ID_print_scale_choice", 0);
        EXPECT_TRUE(control_enabled(w, "ID_print_now"));
        window_test_click(w, "ID_print_now");
    }));
    ASSERT_TRUE(std::filesystem::exists(printers.job(1)));
    EXPECT_EQ(1, pdf_page_count(printers.job(1)));
    window_test_close_project(frame);
}

TEST(PrintWindow, SavedScaleSettingsOutOfRangeOpenWithFullScale)
{
    KendavorFrame* frame = window_test_frame();
    printer_folder printers;
    ASSERT_TRUE(window_test_open_project(frame, 1));
    for (long saved : {0L, 5L}) {
        wxConfigBase::Get()->Write("/UserPreferences/Drawing_Print/Scale_Choice", saved);
        ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
            EXPECT_EQ(1, window_test_control<wxRadioBox>(w, "ID_print_scale_choice")->GetSelection())
                << saved;
            // One sheet: nothing to select.
            EXPECT_FALSE(control_enabled(w, "ID_print_select"));
            window_test_click(w, "ID_close_print");
        }));
        // Cancel saves nothing.
        EXPECT_EQ(saved, wxConfigBase::Get()->ReadLong("/UserPreferences/Drawing_Print/Scale_Choice", -1));
    }
    EXPECT_FALSE(std::filesystem::exists(printers.job(1)));
    window_test_close_project(frame);
}

TEST(PrintWindow, FailedJobsSayWhyAndKeepTheSettingsUnsaved)
{
    KendavorFrame* frame = window_test_frame();
    ASSERT_TRUE(window_test_open_project(frame, 1));
    struct row {
        const char* fail;
        const char* message;
    };
    const row rows[] = {
        {"fail create\n", "Error - CreateDC returned null, printer not configured or reachable"},
        {"fail start_doc\n", "Error - StartDocument returned error code"},
        {"fail start_page\n", "Error - StartPage returned error code"},
        {"fail end_page\n", "Error - EndPage returned error code"},
        {"fail end_doc\n",
         "Error - EndDocument returned error code.\nThis indicates that there was a\nproblem "
         "finishing your print job."},
    };
    for (const row& r : rows) {
        printer_folder printers(r.fail);
        wxConfigBase::Get()->Write("/UserPreferences/Drawing_Print/Scale_Choice", 3L);
        window_test_answers answers;
        ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
            window_test_choose(w, "ID_print_scale_choice", 0);
            window_test_click(w, "ID_print_now");
        }));
        EXPECT_EQ(std::vector<std::string>{r.message}, answers.texts) << r.fail;
        EXPECT_EQ(3, wxConfigBase::Get()->ReadLong("/UserPreferences/Drawing_Print/Scale_Choice", -1))
            << r.fail;
        EXPECT_FALSE(std::filesystem::exists(printers.job(1))) << r.fail;
    }
    window_test_close_project(frame);
}

TEST(PrintWindow, SelectSheetsPrintsTheChosenSheetsInOneJobAndComesBack)
{
    KendavorFrame* frame = window_test_frame();
    printer_folder printers;
    window_test_sheet sheet;
    ASSERT_TRUE(window_test_open_project(frame, {sheet, sheet, sheet, sheet}));
    frame->frame_info.annot_cursor = 1; // an annotation's Re-Draw was pending
    wxImage before = kd_capture_window(frame->DLG_PrintSheets);
    ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
        window_test_when_shown("DLG_PrintSheets", [&](wxWindow* sheets) {
            auto* list = window_test_control<KendavorGenericList>(sheets, "ID_print_sheets_list");
            ASSERT_NE(nullptr, list);
            ASSERT_EQ(4, list->GetItemCount());
            EXPECT_EQ("A-101", std::string(list->GetItemText(0, 1).utf8_str()));
            // The window's sheet comes up selected; odd sheets are shaded.
            EXPECT_EQ(1, list->GetSelectedItemCount());
            EXPECT_TRUE(list->GetItemState(0, wxLIST_STATE_SELECTED));
            EXPECT_EQ(wxColour(230, 230, 230), list->GetItemBackgroundColour(1));
            // The filter narrows the list, clearing it shows all again.
            window_test_type(sheets, "print_filter", "a-103");
            EXPECT_EQ(1, list->GetItemCount());
            window_test_type(sheets, "print_filter", "");
            ASSERT_EQ(4, list->GetItemCount());
            for (long row : {1L, 3L})
                list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            EXPECT_EQ(3, list->GetSelectedItemCount());
            kd_screenshot_window(sheets, "DLG_PrintSheets.png", &before);
            window_test_click(sheets, "ID_print_sheets_now");
        });
        window_test_click(w, "ID_print_select");
    }));
    ASSERT_TRUE(std::filesystem::exists(printers.job(1)));
    EXPECT_EQ(3, pdf_page_count(printers.job(1)));
    EXPECT_FALSE(std::filesystem::exists(printers.job(2)));
    // The window shows the sheet of before the run, with no redraw left pending.
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_EQ(0, frame->frame_info.annot_cursor);
    window_test_close_project(frame);
}

TEST(PrintWindow, ASheetThatFailsToLoadIsNamedAndLeftOutOfTheJob)
{
    KendavorFrame* frame = window_test_frame();
    printer_folder printers;
    window_test_sheet sheet, damaged;
    damaged.file = kd_test_make_dir("damaged") + "/cut.tif";
    kd_test_write_file(damaged.file, std::string("II*\0", 4) + "not the rest of a sheet");
    ASSERT_TRUE(window_test_open_project(frame, {sheet, damaged, sheet}));
    window_test_answers answers;
    ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
        window_test_when_shown("DLG_PrintSheets", [&](wxWindow* sheets) {
            auto* list = window_test_control<KendavorGenericList>(sheets, "ID_print_sheets_list");
            ASSERT_NE(nullptr, list);
            ASSERT_EQ(3, list->GetItemCount());
            for (long row : {1L, 2L})
                list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            window_test_click(sheets, "ID_print_sheets_now");
        });
        window_test_click(w, "ID_print_select");
    }));
    // are printed; A-102 is never printed as the sheet
    // shown before it.
    ASSERT_TRUE(std::filesystem::exists(printers.job(1)));
    EXPECT_EQ(2, pdf_page_count(printers.job(1)));
    EXPECT_NE(answers.texts.end(),
              std::find(answers.texts.begin(), answers.texts.end(),
                        "Error - could not load sheet A-102, it was not printed."))
        << ::testing::PrintToString(answers.texts);
    EXPECT_EQ(0, frame->view.sheet_index);
    window_test_close_project(frame);
}

TEST(PrintWindow, TheSheetWithItsMeasurementReachesTheIppPrinter)
{
    kd_ipp_printer printer;
    std::string why = printer.start();
    if (!kd_ipp_printer::available())
        GTEST_SKIP() << why;
    ASSERT_EQ("", why);
    // The system's way of naming a driverless printer; no printer folder.
    setenv("PRINTER", printer.uri().c_str(), 1);
    print_backend_use_folder(nullptr);
    wxConfigBase::Get()->DeleteEntry("/UserPreferences/Drawing_Print/Printer_Name");
    {
        measuring_sheet sheet;
        ASSERT_TRUE(sheet.ready);
        KendavorFrame* frame = sheet.frame;
        // A measurement over the middle of the sheet.
        items_add_rectangle(frame, frame->vector.current_group_index, {1000, 700}, {2000, 1300}, 1.0);
        measure_regenerate(frame);
        window_test_pump(200);

        wxImage before = kd_capture_window(frame->DLG_Print);
        ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
            auto* choice = window_test_control<wxChoice>(w, "printer_choice");
            EXPECT_EQ(printer.uri(), std::string(choice->GetStringSelection().utf8_str()));
            EXPECT_NE(std::string::npos, control_label(w, "paper_size").find("(8.5x11.0)"));
            window_test_choose(w, "ID_print_scale_choice", 0);
            kd_screenshot_window(w, "DLG_Print.png", &before);
            window_test_click(w, "ID_print_now");
        }));
        std::vector<std::string> jobs;
        ASSERT_TRUE(kd_test_wait_for_jobs(printer, &jobs, 1));
        ASSERT_EQ(1u, jobs.size());
        EXPECT_EQ(1, pdf_page_count(jobs[0]));
        std::string out = kd_test_make_dir("printed") + "/page";
        kd_test_run("pdftoppm -r 20 -png '" + jobs[0] + "' '" + out + "'");
        wxImage page(wxString::FromUTF8(out + "-1.png"));
        ASSERT_TRUE(page.IsOk());
        // The sheet is white with a thin frame; the measurement's fill is a
        // mid grey block of about 1000 x 600 sheet pixels (some 2,900
        // pixels of this 20 dpi picture).
        int filled = 0;
        for (int y = 0; y < page.GetHeight(); ++y)
            for (int x = 0; x < page.GetWidth(); ++x) {
                int grey = page.GetGreen(x, y);
                filled += grey > 140 && grey < 190 ? 1 : 0;
            }
        EXPECT_GT(filled, 2000);
    }
    unsetenv("PRINTER");
}

TEST(PrintWindow, SetupEditsTheSavedSettingsOfThePrinter)
{
    KendavorFrame* frame = window_test_frame();
    printer_folder printers;
    ASSERT_TRUE(window_test_open_project(frame, 1));
    ASSERT_TRUE(in_print(frame, [&](wxWindow* w) {
        EXPECT_TRUE(run_setup(w, [](wxDialog* settings) {
            if (auto* copies = dynamic_cast<wxSpinCtrl*>(settings->FindWindow("printer_setting_5")))
                copies->SetValue(3);
        }));
        window_test_click(w, "ID_print_now");
    }));
    EXPECT_EQ("dmOrientation=1,dmPaperSize=1,dmPaperLength=2794,dmPaperWidth=2159,dmScale=100,"
              "dmCopies=3,dmDefaultSource=7,dmPrintQuality=600,dmColor=2,dmDuplex=1",
              std::string(wxConfigBase::Get()->Read("/UserPreferences/Printer_Settings/Office").utf8_str()));
    window_test_close_project(frame);
}

namespace {
std::vector<std::string> print_help_launched;
int record_print_help(const char* const* argv)
{
    print_help_launched.push_back(argv[1] ? argv[1] : "");
    return 1;
}
} // namespace

// Help opens the print page, marked for basic mode when the program runs in
// basic mode; a phase that may not be changed is no basic mode.
TEST(PrintWindow, HelpMarksItsPageForBasicModeOnly)
{
    KendavorFrame* frame = window_test_frame();
    printer_folder printers;
    ASSERT_TRUE(window_test_open_project(frame, 1));
    frame->session_info.config->Write("/Server/WebOrigin", "https://help.example.test");
    platform_set_launcher(record_print_help);
    struct row {
        uint8_t basic_mode;
        unsigned char phase_read_only;
        const char* page;
    };
    for (row r : {row{0, 1, "https://help.example.test/help_topics/print.php"},
                  row{1, 0, "https://help.example.test/help_topics/print.php?mode=basic"}}) {
        print_help_launched.clear();
        frame->session_info.basic_mode = r.basic_mode;
        frame->vector.basic_mode = r.phase_read_only;
        EXPECT_TRUE(in_print(frame, [&](wxWindow* w) {
            window_test_click(w, "ID_print_help");
            window_test_click(w, "ID_close_print");
        }));
        EXPECT_EQ(std::vector<std::string>{r.page}, print_help_launched) << r.page;
    }
    frame->session_info.basic_mode = 0;
    frame->vector.basic_mode = 0;
    platform_set_launcher(nullptr);
    frame->session_info.config->DeleteEntry("/Server/WebOrigin");
    window_test_close_project(frame);
}
