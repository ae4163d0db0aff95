// What the tests that print share: a folder of printers the print backend
// writes its jobs into, the Print dialog opened from the toolbar, and the
// page count of a printed job.
#pragma once

#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/window_helpers.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "ui/print/print_backend.h"

#include <cstdlib>
#include <functional>
#include <string>

// A folder of printers "Office" (the default) and "Plotter", both Letter at
// 600 dpi; `office_extra` adds lines to Office's description.
struct printer_folder {
    std::string path;
    explicit printer_folder(const std::string& office_extra = "")
    {
        const std::string letter_600 =
            "resolution 600 600\nmedia 21590 27940 635 635 635 635 Letter\n";
        path = kd_test_make_dir("printers");
        kd_test_write_file(path + "/Office.printer", letter_600 + office_extra);
        kd_test_write_file(path + "/Plotter.printer", letter_600);
        kd_test_write_file(path + "/default", "Office");
        print_backend_use_folder(path.c_str());
    }
    ~printer_folder() { print_backend_use_folder(nullptr); }
    printer_folder(const printer_folder&) = delete;
    printer_folder& operator=(const printer_folder&) = delete;
    // The PDF of Office's job `n`, counted from 1.
    std::string job(int n) const { return path + "/Office.job" + std::to_string(n) + ".pdf"; }
};

// Opens DLG_Print from the toolbar, runs `act` inside it and runs the loop
// until it has run and both print dialogs are gone.
inline bool in_print(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    window_test_when_shown("DLG_Print", [&](wxWindow* w) {
        act(w);
        ran = true;
    });
    send_frame_tool(frame, "ID_Print");
    bool done = window_test_run_until([&] {
        return ran && !window_test_is_open(frame->DLG_Print) &&
               !window_test_is_open(frame->DLG_PrintSheets) && !frame->frame_info.print_ctx;
    });
    window_test_pump(50);
    return done;
}

// The pages of the PDF at `path` as pdfinfo counts them; -1 when it cannot.
inline int pdf_page_count(const std::string& path)
{
    std::string info = kd_test_run("pdfinfo '" + path + "'");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}
