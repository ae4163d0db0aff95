// Stand-in for the Find window's sheet step (see documents_pending.h).
#include "app/documents_pending.h"

bool m_find_goto_sheet(KendavorFrame*, int, int, int, const char*, KendavorFrame*)
{
    return false;
}
