// Least stand-in of the upload queue's look-up: the queue holds nothing.
#include "volume/upload_find_pending.h"

bool upload__find_pending_path(session_info*, int, char* destination, int size)
{
    if (destination && size > 0)
        destination[0] = 0;
    return false;
}
