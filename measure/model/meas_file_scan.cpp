// Looks into a measurement file without building a store: whether it holds
// anything, and which sheets carry measurements and annotations.
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_number.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_file_lines.h"
#include "measure/model/meas_file_read_parts.h"

#include <cstdlib>
#include <cstring>

namespace {

// A growable list of sheet ids, each run of equal ids entered once.
struct id_list {
    int* ids;
    int count;
    int capacity;
};

bool add_id(id_list* list, int id)
{
    if (list->count > 0 && list->ids[list->count - 1] == id)
        return true;
    if (!util_array_reserve(list->count + 1, &list->ids, &list->capacity))
        return false;
    list->ids[list->count++] = id;
    return true;
}

// Reads lines until one starts with `key` (true) or with `stop` (false,
// line put back) or the text ends.
bool find_line(meas_lines* in, const char* key, const char* stop)
{
    while (meas_lines__next(in)) {
        if (meas_lines__after(in->line, key))
            return true;
        if (stop && meas_lines__after(in->line, stop)) {
            meas_lines__hold(in);
            return false;
        }
    }
    return false;
}

// The count of a count line just found; false outside 0..1,000,000.
bool found_count(const meas_lines* in, const char* key, int* count)
{
    return util_to_int(meas_lines__after(in->line, key), count) == 1 && *count >= 0 &&
           *count <= MEAS_FILE_MAX_ENTRIES;
}

// `count` entries opened by `open`, each with `id_key` and "sheet_id=" as its
// next lines, skipped to `close`; each entry's sheet id into the list.
bool scan_entries(meas_lines* in, int count, const char* open, const char* id_key,
                  const char* close, id_list* list)
{
    for (int i = 0; i < count; i++) {
        int sheet = 0;
        if (!meas_lines__exact(in, open) || !meas_lines__value(in, id_key) ||
            !meas_lines__int(in, "sheet_id=", &sheet) || !add_id(list, sheet) ||
            !find_line(in, close, nullptr))
            return false;
    }
    return true;
}

} // namespace

bool mea_read__has_content(const char* path)
{
    int length = 0;
    char* text = util_read_file(path, &length);
    if (!text)
        return false;
    char line[MEAS_FILE_LINE_SIZE];
    meas_lines in;
    meas_lines__init_text(&in, text, length, 0, line, sizeof line);
    bool content = false;
    if (meas_lines__exact(&in, "kendavor measurements:")) {
        while (!content && meas_lines__next(&in)) {
            const char* value = meas_lines__after(line, "group_count=");
            if (!value)
                value = meas_lines__after(line, "annotation_count=");
            if (!value)
                continue;
            int count = 0;
            if (util_to_int(value, &count) != 1)
                break;
            content = count > 0;
        }
    }
    free(text);
    return content;
}

int measure_file_sheet_ids(const char* path, int** measure_ids, int* measure_count,
                           int** annot_ids, int* annot_count)
{
    if (!measure_ids || !measure_count || !annot_ids || !annot_count)
        return 0;
    *measure_ids = *annot_ids = nullptr;
    *measure_count = *annot_count = 0;
    int length = 0;
    char* text = util_read_file(path, &length);
    if (!text)
        return 0;
    char line[MEAS_FILE_LINE_SIZE];
    meas_lines in;
    meas_lines__init_text(&in, text, length, 0, line, sizeof line);
    id_list measures = {nullptr, 0, 0}, annots = {nullptr, 0, 0};
    int result = 0;
    int count = 0, version = 0;
    if (!meas_lines__next(&in) || strcmp(line, "empty") == 0) {
        result = 0;
    } else if (strcmp(line, "kendavor measurements:") != 0) {
        result = 1;
    } else if (meas_lines__int(&in, "measurement_ver=", &version)) {
        bool ok = true;
        if (find_line(&in, "measure_count=", "annotation_count="))
            ok = found_count(&in, "measure_count=", &count) &&
                 scan_entries(&in, count, "measurement:", "group_id=", "end_measurement",
                              &measures);
        if (ok && find_line(&in, "annotation_count=", nullptr) &&
            found_count(&in, "annotation_count=", &count))
            scan_entries(&in, count, "annot:", "annot_id=", "end_annot", &annots);
    }
    free(text);
    *measure_ids = measures.ids;
    *measure_count = measures.count;
    *annot_ids = annots.ids;
    *annot_count = annots.count;
    return result;
}
