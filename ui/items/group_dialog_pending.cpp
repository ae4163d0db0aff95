// Least stand-ins of the Review window (group_dialog_pending.h).
#include "ui/items/group_dialog_pending.h"

#include "app/pending_calls.h"

#include <string>

void group_review__open(KendavorFrame*, int return_to)
{
    pending_call("group_review__open", std::to_string(return_to));
}
