// Volume numbering: with automatic numbering on, every volume name starts
// with its position in the project ("%02d " from 1, then "- " with the dash
// option), so the lists read in project order. The rule functions work on
// plain strings; the others act on the session's options and rename
// volumes on the server or in the local project.
#pragma once

#include "ui/sheets/volume_rules.h"

#include <string>

struct session_info;
struct frame_info;
class wxWindow;

// Puts the prefix for `position` before `name` (a buffer of `size` bytes)
// when automatic numbering is on; `flag` is unused and kept for callers.
void volume_number_name(session_info* session, int position, char* name, int size, int flag = 0);
// Removes a number prefix from `name` when automatic numbering is on.
void volume_number_strip(session_info* session, char* name, int size);
// Gives volume `position` of frame_info's table the prefixed form of
// `name` (which then holds it) on the server or in the local project, when
// it differs from the stored name. 1 when nothing had to change or the
// rename succeeded, else 0.
int volume_number_rename(session_info* session, frame_info* frame, int position, char* name,
                         int size, wxWindow* parent);
// Renumbers every volume of the table in its order; only changed names are
// sent. Always true.
bool volume_number_update_all(session_info* session, frame_info* frame, wxWindow* parent);
