// Least stand-ins of the sheet operations of the measurement store (see
// meas_write_sheets_pending.h).
#include "measure/model/meas_write_sheets_pending.h"

bool meas_write__copy_sheets(session_info*, vector*, int, const sheet_record*, int, const int*,
                             const int*, int, int, const sheet_record*, int, wxFrame*, wxWindow*)
{
    return false;
}

bool meas_write__delete_sheets(session_info*, vector*, int, const sheet_record*, int, const int*,
                               int, wxFrame*, wxWindow*)
{
    return false;
}
