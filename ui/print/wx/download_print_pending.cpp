// Least stand-ins (see download_print_pending.h).
#include "ui/print/wx/download_print_pending.h"

#include "app/pending_calls.h"

// Records each call by name and returns DOWNLOAD_RESULT_NOTHING, so the caller sees a run that had
// nothing to do.
download_result download_into_project(KendavorFrame*, download_checks&)
{
    pending_call("download_into_project");
    return DOWNLOAD_RESULT_NOTHING;
}

download_result download_marked_up_run(KendavorFrame*)
{
    pending_call("download_marked_up_run");
    return DOWNLOAD_RESULT_NOTHING;
}
