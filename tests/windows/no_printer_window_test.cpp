// A machine with no printer at all, on the real main frame: Export writes
// its PDFs without asking anything of the printers, and Print offers the
// PDF file, writing the page to the file the user names.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/window_helpers.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/util_config.h"
#include "ui/print/print_backend.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/config.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An empty folder of printers: the system lists none.
struct no_printers {
    std::string path = kd_test_make_dir("no_printers");
    no_printers()
    {
        print_backend_use_folder(path.c_str());
        setenv("PAPERSIZE", "letter", 1);
    }
    ~no_printers()
    {
        print_backend_use_folder(nullptr);
        unsetenv("PAPERSIZE");
    }
};

// `pdfinfo`'s line `field` of the PDF at `path` with its blanks collapsed
// ("Pages: 2"); empty when the file does not read as a PDF.
std::string pdf_field(const std::string& path, const std::string& field)
{
    std::string info = shell_output("pdfinfo '" + path + "' 2>/dev/null");
    size_t at = info.find(field + ":");
    if (at == std::string::npos)
        return "";
    std::string line = info.substr(at, info.find('\n', at) - at), out;
    for (char c : line)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    return out;
}

}  // namespace

TEST(NoPrinterWindow, ExportWritesItsPdfsAndPrintWritesTheNamedPdfFile)
{
    KendavorFrame* frame = window_test_frame();
    no_printers printers;
    window_test_sheet sheet;
    sheet.width = 600;
    sheet.height = 400;
    sheet.dpi = 100;
    ASSERT_TRUE(window_test_open_project(frame, {sheet, sheet}));
    session_info* s = &frame->session_info;
    set_single_pdf_export(s, true);
    const std::string folder = kd_test_make_dir("no_printer_output");

    // Export: every sheet as a PDF of its own.
    {
        window_test_answers answers;
        bool acted = false;
        window_test_when_shown("DLG_DownloadExport", [&](wxWindow* dialog) {
            acted = true;
            window_test_click(dialog, "dl_select_all");
            window_test_answer_dir_dialog(folder + "/Export");
            window_test_click(dialog, "dl_start");
        });
        items_send_tool(frame, "ID_Export");
        ASSERT_TRUE(window_test_run_until(
            [&] { return acted && !window_test_is_open(frame->DLG_DownloadExport); }));
        EXPECT_EQ(std::vector<std::string>{"Download Complete"}, answers.texts);
        for (const char* file : {"/Export/Plans - 1_A-101.pdf", "/Export/Plans - 2_A-102.pdf"})
            EXPECT_EQ("Pages: 1", pdf_field(folder + file, "Pages")) << file;
    }

    // Print: the PDF file is the one destination, chosen; the file dialog
    // offers the sheet's name and writes the name typed, with ".pdf".
    window_test_answers answers;
    std::shared_ptr<window_test_file_typing> typing;
    bool acted = false;
    window_test_when_shown("DLG_Print", [&](wxWindow* dialog) {
        acted = true;
        auto* choice = window_test_control<wxChoice>(dialog, "printer_choice");
        ASSERT_NE(nullptr, choice);
        EXPECT_EQ(1u, choice->GetCount());
        EXPECT_EQ("PDF File", choice->GetStringSelection().utf8_string());
        EXPECT_EQ("Letter (8.5x11.0)", control_label(dialog, "paper_size"));
        EXPECT_TRUE(control_enabled(dialog, "ID_print_now"));
        kd_screenshot_window(dialog, "DLG_Print_no_printer.png");
        typing = window_test_type_in_file_dialog(folder + "/Floor Plan");
        window_test_click(dialog, "ID_print_now");
    });
    items_send_tool(frame, "ID_Print");
    ASSERT_TRUE(window_test_run_until([&] {
        return acted && typing && typing->done && !window_test_is_open(frame->DLG_Print) &&
               !frame->frame_info.print_ctx;
    }));
    EXPECT_TRUE(answers.texts.empty()) << ::testing::PrintToString(answers.texts);
    EXPECT_EQ("A-101.pdf", typing->offered);
    EXPECT_EQ("", typing->refusal);
    const std::string pdf = folder + "/Floor Plan.pdf";
    EXPECT_EQ("Pages: 1", pdf_field(pdf, "Pages"));
    EXPECT_EQ("Page size: 612 x 792 pts (letter)", pdf_field(pdf, "Page size"));
    // The destination and the file's folder are there for the next print.
    EXPECT_EQ("PDF File", wxConfigBase::Get()
                              ->Read("/UserPreferences/Drawing_Print/Printer_Name")
                              .utf8_string());
    EXPECT_EQ(folder, wxConfigBase::Get()
                          ->Read("/UserPreferences/Drawing_Print/PDF_Folder")
                          .utf8_string());
    window_test_close_project(frame);
}
