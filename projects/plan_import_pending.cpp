// Least stand-in of the plan-volume importer: nothing is imported yet.
#include "projects/plan_import_pending.h"

#include "core/records/session_info.h"
#include "core/report_log.h"

// Logs the first entry's path and returns 0, the result for a document that was not imported, with
// nothing changed. A null session or entry list goes to the log as a null path.
int volume_import__add_files_to_plan_volume(session_info* session, int, const plan_import_entry* entries,
                                            int, int, void*, int, int, int, int, int, wxWindow*)
{
    report__log(session ? session->log_path : nullptr, "volume_import", __LINE__, 7,
                "volume_import__add_files_to_plan_volume: no importer yet",
                entries ? entries->path : nullptr);
    return 0;
}
