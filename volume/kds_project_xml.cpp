// The XML body that describes a project (see kds_project_xml.h).
#include "volume/kds_project_xml.h"

#include "core/util_string.h"
#include "volume/kds_verb.h"

namespace {

// Builds the project body with the kds_verb helpers. One overload appends it to a caller's string;
// the other calls that one and copies the finished body into a fixed buffer only when all of it
// fits.
const int TEXT_LIMIT = 999;

} // namespace

void kds_project_xml(std::string* body, int user_id, int project_id, const char* bid_date,
                     const char* bid_time, const char* bid_zone, const char* project_title,
                     const char* note, int project_status_id)
{
    // Built apart because kds_body_start assigns instead of appending: started on `body` itself,
    // it would wipe what the caller already had there.
    std::string xml;
    kds_body_start(&xml, user_id);
    if (project_id != 0)
        kds_add_number(&xml, "project_id", project_id);
    kds_add_text(&xml, "bid_date", bid_date, TEXT_LIMIT);
    kds_add_text(&xml, "bid_time", bid_time, TEXT_LIMIT);
    kds_add_text(&xml, "bid_zone", bid_zone, TEXT_LIMIT);
    kds_add_text(&xml, "project_title", project_title, TEXT_LIMIT);
    kds_add_text(&xml, "note", note, TEXT_LIMIT);
    kds_add_number(&xml, "proj_status_id", project_status_id);
    body->append(xml);
}

int kds_project_xml(char* buffer, int size, int user_id, int project_id, const char* bid_date,
                    const char* bid_time, const char* bid_zone, const char* project_title,
                    const char* note, int project_status_id)
{
    if (!buffer || size < 1)
        return 0;
    std::string xml;
    kds_project_xml(&xml, user_id, project_id, bid_date, bid_time, bid_zone, project_title, note,
                    project_status_id);
    // The terminator needs a byte too: 99 bytes fit a buffer of 100, while 100 bytes give an empty
    // buffer and 0.
    if ((int)xml.size() >= size) {
        buffer[0] = 0;
        return 0;
    }
    util_strncpy(buffer, xml.c_str(), size);
    return 1;
}
