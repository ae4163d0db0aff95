// Freeing volume lists, in a file of its own so that the project store
// links it without the list loaders.
#include "volume/volume_list_free.h"

#include "volume/volume_aux.h"

#include "core/records/volume_records.h"

#include <cstdlib>

void volume_aux__free_volumes(int* count, volume_record** table)
{
    if (table && *table) {
        for (int i = 0; count && i < *count; i++)
            free((*table)[i].sheets);
        free(*table);
        *table = nullptr;
    }
    if (count)
        *count = 0;
}

void volume_aux__free_volume_list(int* count, volume_record** table)
{
    if (count && table && *table)
        volume_aux__free_volumes(count, table);
}
