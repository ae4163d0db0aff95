// Least stand-in of the ruler overlay's reset until the ruler is built:
// there is no ruler end to forget.
#include "imaging/view_hooks_pending.h"

void vector_ruler__forget_end(frame_info*)
{
}
