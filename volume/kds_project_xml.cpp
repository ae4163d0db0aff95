// The XML body that describes a project (see kds_project_xml.h).
#include "volume/kds_project_xml.h"

#include "core/util_string.h"
#include "core/util_text_convert.h"

#include <cstdio>
#include <cstring>

namespace {

const int FIELD_SIZE = 1000;

// Drops an entity that the cut of an escaped text left unfinished, so the
// body never holds a stray '&'.
void drop_cut_entity(char* text)
{
    char* amp = strrchr(text, '&');
    if (amp && !strchr(amp, ';'))
        *amp = 0;
}

// Appends `text` cut to 999 bytes and XML-escaped.
void append_escaped(char* buffer, int size, const char* text)
{
    char field[FIELD_SIZE];
    util_strncpy(field, text ? text : "", sizeof field);
    util_wx_xml_escape_c(field, sizeof field);
    drop_cut_entity(field);
    util_strncat(buffer, field, size);
}

} // namespace

void kds_project_xml(char* buffer, int size, int user_id, int project_id, const char* bid_date,
                     const char* bid_time, const char* bid_zone, const char* project_title,
                     const char* note, int project_status_id)
{
    if (!buffer || size < 1)
        return;
    char number[64];
    snprintf(number, sizeof number, "<user_id>%d</user_id>", user_id);
    util_strncpy(buffer, number, size);
    if (project_id != 0) {
        snprintf(number, sizeof number, "<project_id>%d</project_id>", project_id);
        util_strncat(buffer, number, size);
    }
    util_strncat(buffer, "<bid_date>", size);
    append_escaped(buffer, size, bid_date);
    util_strncat(buffer, "</bid_date><bid_time>", size);
    append_escaped(buffer, size, bid_time);
    util_strncat(buffer, "</bid_time><bid_zone>", size);
    append_escaped(buffer, size, bid_zone);
    util_strncat(buffer, "</bid_zone><project_title>", size);
    append_escaped(buffer, size, project_title);
    util_strncat(buffer, "</project_title><note>", size);
    append_escaped(buffer, size, note);
    util_strncat(buffer, "</note><proj_status_id>", size);
    snprintf(number, sizeof number, "%d", project_status_id);
    util_strncat(buffer, number, size);
    util_strncat(buffer, "</proj_status_id>", size);
}
