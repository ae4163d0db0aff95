// Least stand-in of the linked-project sheet fetch: nothing is fetched,
// so a sheet whose full file is not local stays at the resolution it has.
#include "imaging/volume_sheet_pending.h"

void volume_get__internet_sheet(session_info*, frame_info*, view*)
{
}
