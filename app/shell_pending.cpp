// Least stand-ins for the shell's neighbours (see shell_pending.h).
#include "app/shell_pending.h"

#include "app/pending_calls.h"

#include <string>









void fetch_tip_image(session_info*, int index)
{
    pending_call("fetch_tip_image", std::to_string(index));
}







