// The XML body that describes a project, sent by the verbs that create a
// project or change its information.
#pragma once

// Writes the XML body that describes a project into `buffer` (of `size`
// bytes, always terminated): "<user_id>", "<project_id>" (only when not 0),
// "<bid_date>", "<bid_time>", "<bid_zone>", "<project_title>", "<note>" and
// "<proj_status_id>" elements in that order. Every text is cut to 999 bytes
// and XML-escaped (& < >), so no typed text can end an element early.
// GUI thread only (the escaping is the toolkit's).
void kds_project_xml(char* buffer, int size, int user_id, int project_id, const char* bid_date,
                     const char* bid_time, const char* bid_zone, const char* project_title,
                     const char* note, int project_status_id);
