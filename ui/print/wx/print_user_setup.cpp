/*
 * Lets the user edit the settings of the chosen printer and keeps the print context consistent
 * with the result. After OK the paper name is worked out again from the edited devmode; if that
 * fails, the devmode is freed and the printer index goes back to 0.
 */
#include "ui/print/print_printers.h"

#include "ui/print/print_backend.h"
#include "ui/print/print_paper.h"
#include "ui/print/wx/print_setup_dialog.h"

#include <cstdio>
#include <cstdlib>

bool print_user_setup(session_info* s, frame_info* f, wxWindow* window)
{
    print_info* info = f->print_ctx;
    // An index outside the list gives an empty name instead of reading past its end.
    const char* printer = info->printer_list && info->printer_index >= 0 &&
                                  info->printer_index < info->printer_list_count
                              ? info->printer_list[info->printer_index].name
                              : "";
    if (!print_backend_opens(printer)) {
        print_message(s->organizer_mode, "Error - could not open printer", window);
        return false;
    }
    if (info->devmode && print_setup_dialog(info, window)) {
        // The printer name is blanked for print_paper_name, so a copy is kept and put back on
        // success.
        char name[sizeof info->printer_name];
        std::snprintf(name, sizeof name, "%s", info->printer_name);
        info->printer_name[0] = 0;
        info->paper_text[0] = 0;
        if (!print_paper_name(info)) {
            print_message(s->organizer_mode, "Error - could not determine paper size for printer",
                          window);
            std::free(info->devmode);
            info->devmode = nullptr;
            info->printer_index = 0;
            return false;
        }
        std::snprintf(info->printer_name, sizeof info->printer_name, "%s", name);
    }
    // A cancelled dialog also arrives here with its name untouched, and so returns true.
    if (info->printer_name[0])
        return true;
    std::free(info->devmode);
    info->devmode = nullptr;
    info->paper_text[0] = 0;
    info->printer_index = 0;
    return false;
}
