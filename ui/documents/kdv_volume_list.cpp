// Looking up and tidying the volume list of a project link.
#include "ui/documents/kdv_volume_list.h"

#include "core/records/volume_records.h"
#include "core/util_string.h"

#include <cstring>
#include <string>

// Shortens volume names and folder paths in place, and finds a document's address by volume id and
// sheet index.
void kdv_strip_common_prefix(volume_record* volumes, int count, int top_name_length)
{
    if (count <= 0 || top_name_length <= 0)
        return;
    // With a top name of 5 bytes, names lose 8 bytes and paths lose 6.
    size_t cut = (size_t)top_name_length + 3;
    if (strlen(volumes[0].name) <= cut)
        return;
    std::string prefix(volumes[0].name, cut);
    // Every name is checked before the first is changed, so the list is shortened as a whole or
    // not at all.
    for (int i = 0; i < count; i++) {
        if (strlen(volumes[i].name) <= cut || strncmp(volumes[i].name, prefix.c_str(), cut) != 0)
            return;
    }
    size_t path_cut = (size_t)top_name_length + 1;
    for (int i = 0; i < count; i++) {
        memmove(volumes[i].name, volumes[i].name + cut, strlen(volumes[i].name + cut) + 1);
        char* path = volumes[i].path_name;
        size_t length = strlen(path);
        // A path with nothing beyond the cut becomes empty.
        if (length <= path_cut)
            path[0] = 0;
        else
            memmove(path, path + path_cut, length - path_cut + 1);
    }
}

void file_find_document(const volume_record* volumes, int volume_count, int volume_id,
                        int sheet_index, char* address)
{
    for (int i = 0; i < volume_count; i++) {
        const volume_record& volume = volumes[i];
        if (volume.volume_id != volume_id)
            continue;
        if (volume.spec) {
            util_strncpy(address, volume.source_url, 2048);
        } else if (sheet_index >= 0 && sheet_index < volume.sheet_count) {
            util_strncpy(address, volume.sheets[sheet_index].source_url, 2048);
        }
        // The first volume with this id ends the search, even when sheet_index was out of range.
        return;
    }
}
