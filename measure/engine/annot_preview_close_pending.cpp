// Least stand-in of the annotation link preview's end until annotations
// are built: no preview is ever open.
#include "imaging/view_hooks_pending.h"

void vector_annot_aux__preview_close(session_info*, frame_info*, view*)
{
}
