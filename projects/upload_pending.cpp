// Least stand-ins of the upload queue: nothing is queued or cached yet.
#include "projects/upload_pending.h"

#include "core/records/session_info.h"
#include "core/report_log.h"

// Only logs each request and does nothing with the file itself: the queueing call returns 0 for
// not queued, and the cache call has no result. Both accept a null session and then log with a
// null path.
int upload__add_file(session_info* session, int, const char* path, int, int, int, long long)
{
    report__log(session ? session->log_path : nullptr, "upload", __LINE__, 7,
                "upload__add_file: no upload queue yet", path);
    return 0;
}

void upload__move_to_cache(session_info* session, int, int, int, int, const char* path, long long,
                           wxWindow*)
{
    report__log(session ? session->log_path : nullptr, "upload", __LINE__, 7,
                "upload__move_to_cache: no file cache copy yet", path);
}
