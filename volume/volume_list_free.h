// Freeing a volume list: every volume's sheet array, then the array.
#pragma once

struct volume_record;

// Frees every volume's `sheets` and the array at *volumes when both are
// given; sets *volumes to null and *count to 0.
void volume_aux__free_volume_list(int* count, volume_record** volumes);
