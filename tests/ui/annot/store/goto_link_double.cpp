// Recording double of following a link to another volume and sheet: the
// annotation tests check where a link leads, not the switch itself (the
// volume tests cover that). Linked as an object, so it replaces the volume
// layer's file of the same function.
#include "tests/support/annot_window_double.h"
#include "volume/volume_set.h"

int volume__goto_link(session_info*, frame_info*, view*, vector*, int volume_id, int sheet_id,
                      wxFrame*, wxWindow*)
{
    annot_window_double_record& r = annot_window_double_calls();
    r.gotos++;
    r.goto_volume = volume_id;
    r.goto_sheet = sheet_id;
    return 1;
}
