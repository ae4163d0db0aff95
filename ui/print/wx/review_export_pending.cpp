// Least stand-in (see review_export_pending.h).
#include "ui/print/wx/review_export_pending.h"

#include "app/pending_calls.h"

// None of the arguments is read, so null pointers are harmless here.
void review_export(session_info*, frame_info*, view*, vector*, wxWindow*)
{
    pending_call("review_export");
}
