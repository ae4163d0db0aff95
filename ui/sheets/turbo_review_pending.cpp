// Least stand-ins of the windows Zizar Avir hands over to, until they are
// built: each records its call.
#include "app/pending_calls.h"
#include "ui/sheets/turbo_edit.h"

void m_open_turbo_review(KendavorFrame*)
{
    pending_call("m_open_turbo_review");
}
