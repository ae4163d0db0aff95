// One measurement file of the open archive project changed since the
// session's first change: its working copy is newer than the archive member.
#pragma once

#include <cstdint>

struct changed_meas_file {
    int32_t volume_id;
    int32_t phase;
    uint8_t removed;  // the file was moved away on purpose (a phase change): the
                      // full save then keeps no member for the pair
};
