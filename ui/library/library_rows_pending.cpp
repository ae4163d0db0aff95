// Least stand-in of the library window's row list (library_rows_pending.h).
#include "ui/library/library_rows_pending.h"

library_row_ids* library__list_row_ids(session_info*, int* count)
{
    if (count)
        *count = 0;
    return nullptr;
}
