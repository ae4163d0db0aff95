// Least stand-in of the measuring engine's view hook until the engine
// defines it: nothing of the measuring state follows the view yet.
#include "imaging/view_hooks_pending.h"

void vector__view_changed(session_info*, frame_info*, view*, vector*)
{
}
