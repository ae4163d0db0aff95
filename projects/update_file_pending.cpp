// Least stand-in of the file-server update copy: no copy is written.
#include "volume/zad_store.h"

#include "core/records/session_info.h"
#include "core/report_log.h"

void volume_zad__write_update_file(session_info* session)
{
    report__log(session ? session->log_path : nullptr, "volume_zad", __LINE__, 7,
                "volume_zad__write_update_file: not written", nullptr);
}
