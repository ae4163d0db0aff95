// Ending Auto-Type's region drawing: the regions leave the sheet and the
// drawing state returns to idle, so a later start begins afresh.
#include "volume/volume_auto.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "measure/engine/vector_select.h"

bool volume_auto__clear_rects(session_info* s, frame_info* f, vector* vec)
{
    report__log(s->log_path, "volume_auto", __LINE__, REPORT_TRACE,
                "volume_auto__clear_rects called", nullptr);
    // Only a drawing in progress put its prompt on the status bar; any
    // other text there belongs to someone else.
    if (s->autotype_stage != 0)
        bridge_status_text_now(f ? f->window : nullptr, "");
    s->autotype_stage = 0;
    s->autotype_orientation_chosen = 0;
    s->autotype_redetect = 0;
    s->autotype_num_carry[0] = s->autotype_num_carry[1] = 0;
    s->autotype_desc_carry[0] = s->autotype_desc_carry[1] = 0;
    return vector_select__clear_regions(vec);
}
