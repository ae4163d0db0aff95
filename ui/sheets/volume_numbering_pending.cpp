// Least stand-ins of the volume numbering (see volume_numbering_pending.h).
#include "ui/sheets/volume_numbering_pending.h"

#include "app/pending_calls.h"

void volume_number_strip(session_info*, char*, int)
{
    pending_call("volume_number_strip");
}

bool volume_number_update_all(session_info*, frame_info*, wxWindow*)
{
    pending_call("volume_number_update_all");
    return true;
}
