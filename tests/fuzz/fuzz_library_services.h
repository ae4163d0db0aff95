// Included once by the fuzz targets of the library beyond its file: quiet
// definitions of the bridges the library reaches (message box, program
// title, the transfer's cancel check, the library window's list) and the
// library file's services as the tests use them.
#pragma once

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_yield_check_cancel.h"
#include "ui/library/library_window_calls.h"

#include "tests/ui/library/store/library_file_services_double.cpp"

int MessageBox_replace(const char*, const char*, int, wxWindow*)
{
    return MB_OK;
}

const char* app_title(int, const char*)
{
    return "Kendavor";
}

int yield_check_cancel()
{
    return 0;
}

void library__fill_entries_list(session_info*, vector*, bool, wxWindow*) {}
