// Least stand-in of the upload queue's look-up (see upload_pending.h).
#include "volume/upload_pending.h"

void upload__find_pending_path(session_info*, int, char* out, int size)
{
    if (out && size > 0)
        out[0] = 0;
}
