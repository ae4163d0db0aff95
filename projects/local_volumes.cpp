// Editing the volume list of the open local project.
#include "projects/local_volumes.h"

#include "core/bridge_message_box.h"
#include "core/records/changed_meas_file.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_file_name.h"
#include "core/util_string.h"
#include "projects/folder_changes.h"
#include "projects/local_store.h"
#include "projects/member_name.h"
#include "projects/project_housekeeping.h"
#include "projects/project_xml_limits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

bool is_folder(const session_info* session)
{
    return !session->project.zipped;
}

std::string in_project(const session_info* session, const char* name)
{
    std::string path = session->project.path;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

// "<file_base>_<number, at least 4 digits>.<extension of old_name, at most
// 3 characters>" ("jpeg" gives "jpe"), cut to `size` - 1 bytes as
// snprintf cuts it. Made by hand: a renumbering names every sheet of the
// volume, and formatting thousands of names costs more than their writing.
void sheet_file_name(char* out, int size, const char* file_base, int number, const char* old_name)
{
    if (number < 0 || size < 1) {
        const char* dot = strrchr(old_name, '.');
        snprintf(out, (size_t)size, "%s_%04d.%.3s", file_base, number, dot ? dot + 1 : "");
        return;
    }
    char digits[12];
    int count = 0;
    for (unsigned int rest = (unsigned int)number; rest > 0 || count < 4; rest /= 10)
        digits[count++] = (char)('0' + rest % 10);
    const char* dot = strrchr(old_name, '.');
    const size_t extension = dot ? strnlen(dot + 1, 3) : 0;
    const size_t limit = (size_t)size - 1;
    size_t at = 0;
    auto put = [&](char c) {
        if (at < limit)
            out[at++] = c;
    };
    for (const char* c = file_base; *c; c++)
        put(*c);
    put('_');
    while (count > 0)
        put(digits[--count]);
    put('.');
    for (size_t i = 0; i < extension; i++)
        put(dot[1 + i]);
    out[at] = 0;
}

// Room for `needed` sheets; the capacity is first brought up to the count,
// so that growing never zeroes sheets in use.
bool reserve_sheets(volume_record& volume, int needed)
{
    if (volume.sheet_capacity < volume.sheet_count)
        volume.sheet_capacity = volume.sheet_count;
    return util_array_reserve(needed, &volume.sheets, &volume.sheet_capacity) == 1;
}

bool valid_volume(const session_info* session, int index)
{
    return session->local_volumes && index >= 0 && index < session->local_volume_count;
}

bool valid_block(int first, int last, int count)
{
    return first >= 0 && first <= last && last < count;
}

int volume_index_of(const session_info* session, int volume_id)
{
    for (int i = 0; i < session->local_volume_count; i++)
        if (session->local_volumes[i].volume_id == volume_id)
            return i;
    return -1;
}

// Names the volume's sheets in list order; a folder's file changes (with
// `deletes` first) are returned in *changes. For a folder every sheet keeps
// its current name as the old one; an archive keeps the stored name.
void name_sheets(session_info* session, volume_record& volume, const std::vector<std::string>& deletes,
                 std::vector<folder_change>* changes)
{
    for (const std::string& name : deletes)
        changes->push_back({name, ""});
    for (int j = 0; j < volume.sheet_count; j++) {
        sheet_record& sheet = volume.sheets[j];
        if (!sheet.old_file_name[0] || is_folder(session))
            util_strncpy(sheet.old_file_name, sheet.file_name, sizeof sheet.old_file_name);
        char name[sizeof sheet.file_name];
        sheet_file_name(name, sizeof name, volume.file_base, j + 1, sheet.old_file_name);
        util_strncpy(sheet.file_name, name, sizeof sheet.file_name);
        if (strcmp(sheet.file_name, sheet.old_file_name) == 0)
            sheet.old_file_name[0] = 0;
        else if (is_folder(session))
            changes->push_back({sheet.old_file_name, sheet.file_name});
    }
}

// True when renumbering gives every sheet of `volume` a member name the
// project's reader takes, the sheets then standing in the list as
// `order` (indexes into the sheet array, the new first one first). Else
// tells the user and answers false: cutting the names to fit would make
// neighbours collide, so the edit is refused before anything changes.
bool renumbered_names_fit(session_info* session, const volume_record& volume,
                          const std::vector<int>& order)
{
    for (size_t k = 0; k < order.size(); k++) {
        const sheet_record& sheet = volume.sheets[order[k]];
        // The extension comes from the name name_sheets() numbers from.
        const char* from = sheet.old_file_name[0] && !is_folder(session) ? sheet.old_file_name
                                                                          : sheet.file_name;
        char name[sizeof sheet.file_name];
        sheet_file_name(name, sizeof name, volume.file_base, (int)k + 1, from);
        if (volume_zad__member_name_ok(name) != 1) {
            report__log(session->log_path, "volume_aux", __LINE__, 7,
                        "renumber sheets: member name too long", name);
            static_assert(MEMBER_NAME_MAX == 40, "the message gives the bound");
            MessageBox_replace("The sheet files of this volume cannot be renumbered: their names "
                               "would be longer than 40 characters. Nothing was changed.",
                               "Kendavor", MB_OK | MB_ICON_INFORMATION, nullptr);
            return false;
        }
    }
    return true;
}

// The indexes 0 .. count - 1 in order.
std::vector<int> sheet_order(int count)
{
    std::vector<int> order((size_t)(count > 0 ? count : 0));
    for (size_t j = 0; j < order.size(); j++)
        order[j] = (int)j;
    return order;
}

int renumber(session_info* session, int volume_index, const std::vector<std::string>& deletes)
{
    volume_record& volume = session->local_volumes[volume_index];
    std::vector<folder_change> changes;
    name_sheets(session, volume, deletes, &changes);
    if (!is_folder(session))
        return 1;
    // The folder is read once afterwards, for the reduced copies the new
    // names make stale and for the temporaries of killed writers.
    int ok = volume_zad__change_folder_files(session->project.path, changes, &session->project,
                                             session->local_volume_count, session->local_volumes, 0);
    for (int j = 0; j < volume.sheet_count; j++)
        volume.sheets[j].old_file_name[0] = 0;
    volume_zad__delete_old_reduced_and_stale(&session->project, util_clock_now());
    return ok;
}

// Ends an edit that renumbered sheets (`renumbered` what renumber()
// returned). A folder whose file changes all went through already has the
// project.xml of these records in place and synced, so it is not written a
// second time.
int end_renumbered(session_info* session, int renumbered)
{
    if (renumbered && is_folder(session) && session->project.path[0]) {
        session->changed = 0;
        return 1;
    }
    return volume_aux__edit_end(session) && renumbered;
}

// Moves the block first..last of `items` by `distance` places. The shorter
// of the block and the run it passes is held aside while the other slides
// over, so each record is copied once or twice rather than swapped along
// (a sheet record is some kilobytes).
template <typename T>
void move_block(T* items, int up, int distance, int first, int last)
{
    static_assert(std::is_trivially_copyable<T>::value, "records are moved as bytes");
    T* begin = up ? items + first - distance : items + first;
    T* middle = up ? items + first : items + last + 1;
    T* end = up ? items + last + 1 : items + last + 1 + distance;
    const size_t left = (size_t)(middle - begin), right = (size_t)(end - middle);
    if (left == 0 || right == 0)
        return;
    if (left <= right) {
        std::vector<T> held(begin, middle);
        memmove(begin, middle, right * sizeof(T));
        memcpy(begin + right, held.data(), left * sizeof(T));
    } else {
        std::vector<T> held(middle, end);
        memmove(begin + right, begin, left * sizeof(T));
        memcpy(begin, held.data(), right * sizeof(T));
    }
}

bool block_fits(int up, int distance, int first, int last, int count)
{
    if (!valid_block(first, last, count) || distance < 0)
        return false;
    return up ? first - distance >= 0 : last + distance < count;
}

} // namespace

int volume_aux__edit_begin(session_info* session)
{
    if (is_folder(session))
        return 1;
    return session->project.path[0] && volume_aux__open_editing_copy(session) ? 1 : 0;
}

int volume_aux__edit_end(session_info* session)
{
    session->changed = 1;
    if (is_folder(session) && session->project.path[0])
        return volume_aux__write_local_project(session, 0, nullptr);
    return 1;
}

long long volume_aux__document_count(int volume_count, const volume_record* volumes)
{
    long long documents = volume_count > 0 ? volume_count : 0;
    for (int i = 0; volumes && i < volume_count; i++)
        if (!volumes[i].spec && volumes[i].sheet_count > 0)
            documents += volumes[i].sheet_count;
    return documents;
}

int volume_aux__room_for_documents(session_info* session, int adding)
{
    long long documents =
        volume_aux__document_count(session->local_volume_count, session->local_volumes) +
        (adding > 0 ? adding : 0);
    if (documents <= PROJECT_MAX_DOCUMENTS)
        return 1;
    char line[120];
    snprintf(line, sizeof line, "room for documents: %lld asked, at most %d", documents,
             PROJECT_MAX_DOCUMENTS);
    report__log(session->log_path, "volume_aux", __LINE__, 7, line, session->project.path);
    static_assert(PROJECT_MAX_DOCUMENTS == 99900, "the message gives the bound");
    MessageBox_replace("A project holds at most 99,900 volumes and sheets together, and this "
                       "would pass that. Nothing was added.",
                       "Kendavor", MB_OK | MB_ICON_INFORMATION, nullptr);
    return 0;
}

int volume_aux__new_local_volume(session_info* session, int* index, const char* name)
{
    *index = -1;
    if (!name || !volume_aux__room_for_documents(session, 1) || !volume_aux__edit_begin(session))
        return 0;
    if (!util_array_reserve(session->local_volume_count + 1, &session->local_volumes,
                            &session->local_volume_capacity))
        return 0;
    int id = volume_aux__next_volume_id(session, session->local_volume_count, session->local_volumes);
    volume_record& volume = session->local_volumes[session->local_volume_count];
    memset(&volume, 0, sizeof volume);
    volume.volume_id = id;
    volume.created_by = session->user_id;
    util_strncpy(volume.name, name, sizeof volume.name);
    util_strncpy(volume.has_meas, "f", sizeof volume.has_meas);
    volume.valid = 1;
    // The id and the name together in 30 bytes: a sheet's member name adds
    // "_", five digits at most, "." and three letters, and member names
    // longer than 40 bytes are refused when the project is read.
    util_make_file_name(volume.file_base, 31, id, name, nullptr, true);
    *index = session->local_volume_count++;
    if (!volume_aux__edit_end(session)) {
        *index = -1;
        return 0;
    }
    return id;
}

bool volume_aux__file_name_used(int volume_count, const volume_record* volumes, const char* name)
{
    for (int i = 0; i < volume_count; i++) {
        const volume_record& volume = volumes[i];
        if (volume.spec) {
            if (strcmp(volume.file_base, name) == 0)
                return true;
            continue;
        }
        for (int j = 0; volume.sheets && j < volume.sheet_count; j++)
            if (strcmp(volume.sheets[j].file_name, name) == 0)
                return true;
    }
    return false;
}

int volume_aux__move_local_sheets(session_info* session, frame_info* frame, int last, int first,
                                  int target, int id_offset)
{
    if (!frame || !frame->pending_sheets || !valid_block(first, last, frame->pending_sheet_ct) ||
        !valid_volume(session, target) || session->local_volumes[target].spec)
        return 0;
    if (!volume_aux__room_for_documents(session, last - first + 1) ||
        !volume_aux__edit_begin(session))
        return 0;
    volume_record& volume = session->local_volumes[target];
    int added = last - first + 1;
    if (!reserve_sheets(volume, volume.sheet_count + added))
        return 0;
    std::vector<std::string> copies;
    for (int k = 0; k < added; k++) {
        const sheet_record& source = frame->pending_sheets[first + k];
        sheet_record& sheet = volume.sheets[volume.sheet_count + k];
        memset(&sheet, 0, sizeof sheet);
        util_strncpy(sheet.description, source.description, sizeof sheet.description);
        sheet_file_name(sheet.file_name, sizeof sheet.file_name, volume.file_base,
                        volume.sheet_count + k + 1, source.file_name);
        // A name the project's reader would refuse (a volume made with a
        // long file base) would leave the whole project unreadable.
        bool failed = volume_zad__member_name_ok(sheet.file_name) != 1;
        if (failed)
            report__log(session->log_path, "volume_aux", __LINE__, 7,
                        "move sheets: member name too long", sheet.file_name);
        if (!failed && is_folder(session)) {
            std::string to = in_project(session, sheet.file_name);
            failed = !util_copy_file(to.c_str(), in_project(session, source.file_name).c_str());
            if (!failed)
                copies.push_back(to);
        }
        if (failed) {
            // Nothing half done: the copies made so far go again.
            for (const std::string& copy : copies)
                util_unlink(copy.c_str());
            memset(volume.sheets + volume.sheet_count, 0, sizeof(sheet_record) * (size_t)added);
            return 0;
        }
        if (!is_folder(session)) {
            util_strncpy(sheet.old_file_name, source.old_file_name[0] ? source.old_file_name
                                                                      : source.file_name,
                         sizeof sheet.old_file_name);
            if (strcmp(sheet.old_file_name, sheet.file_name) == 0)
                sheet.old_file_name[0] = 0;
            sheet.new_file = source.new_file;
        }
        sheet.sheet_id = source.sheet_id + id_offset;
        sheet.rotation = source.rotation;
        sheet.width_in = source.width_in;
        sheet.height_in = source.height_in;
    }
    volume.sheet_count += added;
    return volume_aux__edit_end(session);
}

int volume_aux__delete_local_sheets(session_info* session, int volume_index, int first, int last)
{
    if (!valid_volume(session, volume_index))
        return 0;
    volume_record& volume = session->local_volumes[volume_index];
    if (volume.spec || !volume.sheets || !valid_block(first, last, volume.sheet_count))
        return 0;
    std::vector<int> order = sheet_order(volume.sheet_count);
    order.erase(order.begin() + first, order.begin() + last + 1);
    if (!renumbered_names_fit(session, volume, order) || !volume_aux__edit_begin(session))
        return 0;
    std::vector<std::string> deletes;
    if (is_folder(session))
        for (int j = first; j <= last; j++)
            if (volume.sheets[j].file_name[0])
                deletes.push_back(volume.sheets[j].file_name);
    util_array_remove(first, last - first + 1, volume.sheets, volume.sheet_count);
    volume.sheet_count -= last - first + 1;
    return end_renumbered(session, renumber(session, volume_index, deletes));
}

int volume_aux__renumber_sheet_files(session_info* session, int volume_index)
{
    if (!valid_volume(session, volume_index))
        return 0;
    const volume_record& volume = session->local_volumes[volume_index];
    const int count = volume.sheets ? volume.sheet_count : 0;
    if (!renumbered_names_fit(session, volume, sheet_order(count)) ||
        !volume_aux__edit_begin(session))
        return 0;
    return end_renumbered(session, renumber(session, volume_index, {}));
}

int volume_aux__delete_local_volumes(session_info* session, const int* ids, int count)
{
    if (!ids || count < 0)
        return 0;
    for (int i = 0; i < count; i++)
        if (volume_index_of(session, ids[i]) < 0)
            return 0;
    if (!volume_aux__edit_begin(session))
        return 0;
    std::vector<std::string> files;
    int phases = session->project.phase_count > 0 ? session->project.phase_count : 1;
    for (int i = 0; i < count; i++) {
        int index = volume_index_of(session, ids[i]);
        if (index < 0)
            continue;
        volume_record& volume = session->local_volumes[index];
        if (ids[i] > session->max_volume_id)
            session->max_volume_id = ids[i];
        for (int k = session->changed_meas_count - 1; k >= 0; k--)
            if (session->changed_meas[k].volume_id == ids[i]) {
                util_array_remove(k, 1, session->changed_meas, session->changed_meas_count);
                session->changed_meas_count--;
            }
        if (is_folder(session)) {
            if (volume.spec)
                files.push_back(in_project(session, volume.file_base));
            for (int j = 0; !volume.spec && volume.sheets && j < volume.sheet_count; j++)
                files.push_back(in_project(session, volume.sheets[j].file_name));
            for (int phase = 0; phase < phases; phase++) {
                char name[80];
                snprintf(name, sizeof name, "%s_%02d_measurements.txt", volume.file_base, phase);
                files.push_back(in_project(session, name));
                files.push_back(in_project(session, name) + ".back");
            }
        }
        free(volume.sheets);
        util_array_remove(index, 1, session->local_volumes, session->local_volume_count);
        session->local_volume_count--;
    }
    // The folder's files go only once project.xml no longer names them.
    int ok = volume_aux__edit_end(session);
    if (ok && is_folder(session)) {
        for (const std::string& file : files)
            if (util_file_size(file.c_str()) >= 0)
                util_unlink(file.c_str());
        volume_zad__delete_old_reduced(&session->project, util_clock_now());
    }
    return ok;
}

int volume_aux__move_local_volumes(session_info* session, int up, int distance, int first, int last)
{
    if (!session->local_volumes ||
        !block_fits(up, distance, first, last, session->local_volume_count))
        return 0;
    if (!volume_aux__edit_begin(session))
        return 0;
    move_block(session->local_volumes, up, distance, first, last);
    return volume_aux__edit_end(session);
}

int volume_aux__sort_local_sheets(session_info* session, int volume_index, int up, int distance,
                                  int first, int last)
{
    if (!valid_volume(session, volume_index))
        return 0;
    volume_record& volume = session->local_volumes[volume_index];
    if (!volume.sheets || !block_fits(up, distance, first, last, volume.sheet_count))
        return 0;
    std::vector<int> order = sheet_order(volume.sheet_count);
    move_block(order.data(), up, distance, first, last);
    if (!renumbered_names_fit(session, volume, order) || !volume_aux__edit_begin(session))
        return 0;
    move_block(volume.sheets, up, distance, first, last);
    return end_renumbered(session, renumber(session, volume_index, {}));
}
