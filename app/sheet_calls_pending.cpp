// Least stand-ins for the Select Sheet dialog's neighbours (see
// sheet_calls_pending.h).
#include "app/sheet_calls_pending.h"

#include "app/pending_calls.h"

#include <string>

void peek_show_sheet(KendavorFrame*, frame_info*, int row, int sheet, int phase)
{
    pending_call("peek_show_sheet", std::to_string(row) + " " + std::to_string(sheet) + " " +
                                        std::to_string(phase));
}
