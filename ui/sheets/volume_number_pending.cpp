// Least stand-in of the volume numbering (see volume_number_pending.h).
#include "ui/sheets/volume_number_pending.h"

#include "app/pending_calls.h"

#include <string>

void volume_number_name(session_info*, int volume_count, char*, int, int)
{
    pending_call("volume_number_name", std::to_string(volume_count));
}
