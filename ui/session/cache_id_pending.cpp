// Least stand-in of the cache-id look-up (see cache_id_pending.h).
#include "ui/session/cache_id_pending.h"

bool cache_id_check_cache(const char*, int, char* buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    return false;
}
