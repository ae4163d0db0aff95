// Least stand-ins of the measuring engine's view hooks until the engine
// defines them: nothing of the measuring state follows the view yet.
#include "imaging/view_hooks_pending.h"

void vector__view_changed(session_info*, frame_info*, view*, vector*)
{
}

void vector_ruler__forget_end(frame_info*)
{
}

void vector_annot_aux__preview_close(session_info*, frame_info*, view*)
{
}
