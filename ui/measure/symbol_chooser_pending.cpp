// Least stand-in of the symbol chooser (symbol_chooser_pending.h).
#include "ui/measure/symbol_chooser_pending.h"

#include "app/pending_calls.h"

#include <string>

void m_run_select_symbol_dlg(KendavorFrame*, int caller, rgb_color, const char*)
{
    pending_call("m_run_select_symbol_dlg", std::to_string(caller));
}
