// Stand-in of deleting arranged sheets (see delete_sheets_pending.h).
#include "ui/sheets/delete_sheets_pending.h"

#include "app/pending_calls.h"

void delete_sheets(KendavorFrame*)
{
    pending_call("delete_sheets");
}
