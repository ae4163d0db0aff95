// Least stand-ins of the volume's measurement stores (see meas_prepare_pending.h).
#include "measure/model/meas_prepare_pending.h"

bool meas_write__prepare_volume(session_info*, int, int, int, sheet_record*, int, vector*, int,
                                wxFrame*, wxWindow*)
{
    return true;
}

void meas_write__mark_sheets(session_info*, vector*, int, int, sheet_record*, int) {}
