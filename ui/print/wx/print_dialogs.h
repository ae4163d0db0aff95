// The print windows' shared pieces: the frame's print dialogs by name, the
// trace of this module, and ending a print.
#pragma once

#include "core/records/print_info.h"

class KendavorFrame;
class wxWindow;

// A trace line of the print handlers.
void print_trace(KendavorFrame* frame, int line, const char* text);

// Ends the print: closes the job, saves the settings when they are kept,
// releases the context.
void print_end(KendavorFrame* frame);

// Brings DLG_Print up to date with the print context.
void update_printer(KendavorFrame* frame);

// Fills ID_print_sheets_list from the loaded volume.
void m_print_fill_sheets(KendavorFrame* frame);

// Opens DLG_PrintSheets for the print in progress.
void print_sheets_open(KendavorFrame* frame);

// True while the frame's window holds a sheet image.
bool print_has_sheet(KendavorFrame* frame);
