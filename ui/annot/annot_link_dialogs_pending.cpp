// Least behaviour of the annotation link dialogs (see the header).
#include "ui/annot/annot_link_dialogs_pending.h"

#include "app/pending_calls.h"

#include <string>

bool m_run_annot_link_dlg(KendavorFrame*, int index)
{
    pending_call("m_run_annot_link_dlg", std::to_string(index));
    return false;
}

bool m_run_annot_multilink_dlg(KendavorFrame*)
{
    pending_call("m_run_annot_multilink_dlg");
    return false;
}
