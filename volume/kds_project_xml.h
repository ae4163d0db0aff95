// The XML body that describes a project, sent by the verbs that create a
// project or change its information.
#pragma once

#include <string>

// Appends the XML body that describes a project to `body`: "<user_id>",
// "<project_id>" (only when not 0), "<bid_date>", "<bid_time>",
// "<bid_zone>", "<project_title>", "<note>" and "<proj_status_id>"
// elements in that order. Every text is cut to 999 bytes at a character
// boundary and then XML-escaped, so no typed text can end an element early
// and no entity or UTF-8 sequence is ever split.
void kds_project_xml(std::string* body, int user_id, int project_id, const char* bid_date,
                     const char* bid_time, const char* bid_zone, const char* project_title,
                     const char* note, int project_status_id);

// The same body written into `buffer` (of `size` bytes). Returns 1 when it
// fit; 0 with an empty buffer when it did not (a body is never sent cut).
int kds_project_xml(char* buffer, int size, int user_id, int project_id, const char* bid_date,
                    const char* bid_time, const char* bid_zone, const char* project_title,
                    const char* note, int project_status_id);
