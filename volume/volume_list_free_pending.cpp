// Least form of freeing a volume list, until the volume records' own module
// defines it.
#include "volume/volume_list_free.h"

#include "core/records/volume_records.h"

#include <cstdlib>

void volume_aux__free_volume_list(int* count, volume_record** volumes)
{
    if (volumes && *volumes) {
        for (int i = 0; count && i < *count; i++)
            free((*volumes)[i].sheets);
        free(*volumes);
        *volumes = nullptr;
    }
    if (count)
        *count = 0;
}
