// Least stand-in of the hidden-entries dialog (group_item_pending.h).
#include "ui/items/group_item_pending.h"

#include "app/pending_calls.h"

void show_hidden__setup_dlg(KendavorFrame*, bool hiding)
{
    pending_call("show_hidden__setup_dlg", hiding ? "1" : "0");
}
