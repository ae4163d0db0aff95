// The sheet list of the loaded volume (see loaded_sheets.h).
#include "volume/loaded_sheets.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"

sheet_record* volume_sheet__loaded_sheets(const session_info* session, const frame_info* frame,
                                          int* count)
{
    *count = 0;
    if (!session || !frame)
        return nullptr;
    if (session->kdv_loaded <= 0) {
        if (!frame->sheets)
            return nullptr;
        *count = frame->sheet_ct;
        return frame->sheets;
    }
    // A link's sheets stay in its own volume list: the loaded volume takes
    // no copy of them.
    const int n = frame->volume_index;
    if (!session->kdv_volumes || n < 0 || n >= session->kdv_volume_count ||
        !session->kdv_volumes[n].sheets)
        return nullptr;
    *count = session->kdv_volumes[n].sheet_count;
    return session->kdv_volumes[n].sheets;
}

const sheet_record* volume_sheet__loaded_sheet(const session_info* session,
                                               const frame_info* frame, int index)
{
    int count = 0;
    const sheet_record* sheets = volume_sheet__loaded_sheets(session, frame, &count);
    return sheets && index >= 0 && index < count ? &sheets[index] : nullptr;
}
