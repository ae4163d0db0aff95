// Volume numbering (see volume_number.h).
#include "ui/sheets/volume_number.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "volume/kds_volume.h"
#include "volume/volume_set.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Keeps position numbers at the front of volume names, both in a caller's buffer and in the stored
// volumes. The prefix rules are plain string functions; the code here checks the session's option
// and sends changed names to the server or the local project. Adding a prefix does not look for an
// old one, so a numbered name must be stripped first: "03 Roof" at position 0 would otherwise
// become "01 03 Roof".
void volume_number_name(session_info* session, int position, char* name, int size, int)
{
    if (!session->auto_number_volumes || !name || size <= 0)
        return;
    std::string named = volume_number__prefixed(position, session->auto_insert_dash != 0, name);
    util_strncpy(name, named.c_str(), size);
}

void volume_number_strip(session_info* session, char* name, int size)
{
    if (!session->auto_number_volumes || !name || size <= 0)
        return;
    util_strncpy(name, volume_number__stripped(name).c_str(), size);
}

int volume_number_rename(session_info* session, frame_info* frame, int position, char* name,
                         int size, wxWindow* parent)
{
    // Done before the checks below, so `name` is already prefixed even when the position is
    // refused with 0.
    volume_number_name(session, position, name, size);
    if (!frame->tmp_volumes || position < 0 || position >= frame->tmp_volume_ct)
        return 0;
    const volume_record& volume = frame->tmp_volumes[position];
    if (strcmp(name, volume.name) == 0)
        return 1;
    char line[600];
    snprintf(line, sizeof line, "volume_number_rename: %d to \"%s\"", position, name);
    report__log(session->log_path, "volume_dialog", __LINE__, REPORT_TRACE, line, nullptr);
    switch (session->project_kind) {
    case 1:
        return kds_set_volume_name(session, volume.volume_id, name, parent);
    case 3:
    case 4:
        return volume_aux__rename_local_volume(session, position, name);
    default:
        return 1;
    }
}

bool volume_number_update_all(session_info* session, frame_info* frame, wxWindow* parent)
{
    if (!session->auto_number_volumes || !frame->tmp_volumes)
        return true;
    const bool local = session->project_kind == 3 || session->project_kind == 4;
    std::vector<int> indexes;
    std::vector<std::string> names;
    for (int i = 0; i < frame->tmp_volume_ct; i++) {
        char name[sizeof frame->tmp_volumes[i].name];
        // Works on a copy, because the table's own name is still needed for the comparison with
        // the new one.
        util_strncpy(name, frame->tmp_volumes[i].name, sizeof name);
        volume_number_strip(session, name, sizeof name);
        if (!local) {
            // The name goes in stripped, since the rename adds the prefix itself.
            volume_number_rename(session, frame, i, name, sizeof name, parent);
            continue;
        }
        volume_number_name(session, i, name, sizeof name);
        if (strcmp(name, frame->tmp_volumes[i].name) != 0) {
            indexes.push_back(i);
            names.push_back(name);
        }
    }
    // A local project takes the changed names in one save.
    if (!indexes.empty()) {
        // Pointers are taken only once `names` is complete: a growing vector can move its strings
        // and leave them dangling.
        std::vector<const char*> texts;
        for (const std::string& name : names)
            texts.push_back(name.c_str());
        volume_aux__rename_local_volumes(session, (int)indexes.size(), indexes.data(), texts.data());
    }
    return true;
}
