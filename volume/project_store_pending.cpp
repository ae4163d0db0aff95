// Least stand-in of the local project store (see project_store_pending.h).
#include "volume/project_store_pending.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"

int volume_aux__rename_local_volume(session_info* session, int volume_index, const char* name)
{
    if (volume_index < 0 || volume_index >= session->local_volume_count)
        return 0;
    util_strncpy(session->local_volumes[volume_index].name, name,
                 sizeof session->local_volumes[volume_index].name);
    return 1;
}
