// Project status rules (see project_status_rules.h).
#include "ui/projects/project_status_rules.h"

#include "ui/projects/project_list_rules.h"
#include "volume/reply_reader.h"

// Turns a status-list reply into names, then combines those names with the dialog's check marks
// into configuration writes, touching no window or configuration itself. The reader records how
// far it got in count, names and complete, and the write builder goes by those three to decide how
// many keys it may produce. The shared-status helper stands apart and works on ids alone.
status_list projects_rules__read_status_list(const char* reply, int length)
{
    status_list list;
    if (!reply || length <= 0)
        return list;
    reply_reader reader;
    reply_reader_begin(&reader, reply, length);
    if (!reply_reader_expect(&reader, "count"))
        return list;
    int count = reply_lead_int(reader.value);
    if (count <= 0)
        return list;
    list.count = count;
    for (int i = 0; i < count; i++) {
        if (!reply_reader_expect(&reader, "project_status"))
            return list;
        // The reply escapes its texts: a status is listed, stored and
        // matched by the name the account gave it.
        char name[sizeof reader.value];
        reply_copy_decoded(name, reader.value, (int)sizeof name - 1);
        list.names.push_back(name);
    }
    list.complete = true;
    return list;
}

int projects_rules__common_status(const std::vector<int>& ids)
{
    // -2 doubles as the mark for nothing seen yet: ids 5, 5 give 5, while 5, 7 give -1 at the
    // second id.
    int common = -2;
    for (int id : ids) {
        if (common == -2)
            common = id;
        else if (common != id)
            return -1;
    }
    return common;
}

std::vector<hide_write> projects_rules__hide_writes(const status_list& list,
                                                    const std::vector<bool>& checked,
                                                    bool file_server_item)
{
    std::vector<hide_write> writes;
    if (list.count <= 0)
        return writes;
    auto item = [&](size_t k) { return k < checked.size() && checked[k]; };
    auto show = [](bool on) { return std::string(on ? "Show" : "Hide"); };
    bool all_status = true;
    for (size_t i = 0; i < list.names.size(); i++) {
        writes.push_back({projects_rules__status_key(list.names[i].c_str()), show(item(i))});
        if (item(i))
            all_status = false;
    }
    // The remaining items follow the last status, so their positions are known only for a complete
    // list. With 2 of 3 names read, item 2 is the third status's mark and would be stored as
    // Local's.
    if (!list.complete)
        return writes;
    size_t k = list.names.size();
    // k moves on only when the File_Server item exists: after 3 statuses Local is item 4 with it
    // and item 3 without.
    if (file_server_item)
        writes.push_back({"/Show-Hide-Status/File_Server", show(item(k++))});
    writes.push_back({"/Show-Hide-Status/Local", show(item(k))});
    hide_write all;
    all.key = "/Show-Hide-Status/All_Status";
    all.is_bool = true;
    all.flag = all_status;
    writes.push_back(all);
    return writes;
}
