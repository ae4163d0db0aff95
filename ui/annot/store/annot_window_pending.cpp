// Least behaviour of the link preview's picture (see the header): no
// picture; the call is counted.
#include "ui/annot/store/annot_window_pending.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"

// Keeps a single record of calls for the whole program and answers picture requests without a
// picture. Each request is counted and the sheet id it resolves to is noted, so a caller can read
// through the same reference what was asked for.
annot_window_pending_record& annot_window_pending_calls()
{
    static annot_window_pending_record calls{};
    return calls;
}

wxImage* annot_link_preview_image(session_info*, frame_info* f, view*, vector*, int volume_index,
                                  int sheet_index, int, int, int* out_w, int* out_h, wxWindow*)
{
    annot_window_pending_record& r = annot_window_pending_calls();
    r.previews++;
    r.preview_sheet = -1;
    // The index is applied to the loaded volume's own sheets, so a request for another volume or
    // an index out of range leaves -1.
    if (f && volume_index >= 0 && volume_index < f->tmp_volume_ct && sheet_index >= 0 &&
        f->tmp_volumes[volume_index].volume_id == f->volume_id && sheet_index < f->sheet_ct)
        r.preview_sheet = f->sheets[sheet_index].sheet_id;
    *out_w = *out_h = 0;
    return nullptr;
}

void annot_link_preview_free(wxImage*) {}
