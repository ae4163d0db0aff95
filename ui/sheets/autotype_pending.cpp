// Least stand-in of Auto-Type's start until its window is built: it
// records its call.
#include "app/pending_calls.h"
#include "ui/sheets/turbo_edit.h"

#include <string>

void m_start_autotype(KendavorFrame*, bool resume)
{
    pending_call("m_start_autotype", std::to_string(resume ? 1 : 0));
}
