// Reads the optional block of generic descriptions (item number and text)
// that the measurement file and the library file share.
#include "core/util_array.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/meas_file_lines.h"
#include "measure/model/meas_file_read_parts.h"

#include <cstring>

namespace {

// A line reader is set up over an open file or a memory text, and both then take the same path.
// The count line decides whether a block follows. Each entry is four lines in fixed order, and
// then gets its library flag.
bool read_generic(meas_lines* in, generic_desc* g)
{
    return meas_lines__exact(in, "generic:") &&
           meas_read__item_num(in, g->item_num, sizeof g->item_num) &&
           meas_lines__text(in, "desc=", g->desc, MEAS_LIMIT_DESCRIPTION) &&
           meas_lines__exact(in, "end_generic");
}

} // namespace

bool meas_read__item_num(meas_lines* in, char* out, int size)
{
    const char* number = meas_lines__value(in, "item_num=");
    // A failed key match still leaves the line in the buffer, so the second key is tested on that
    // same line without reading another.
    if (!number)
        number = meas_lines__after(in->line, "code=");
    if (!number || strlen(number) > MEAS_LIMIT_ITEM_NUM)
        return false;
    util_strncpy(out, number, size);
    return true;
}

int mea_read__read_generics(const char* text, int length, int* position, FILE* file,
                            int from_library, char* line, int line_size, int* count,
                            generic_desc** generics, int* capacity)
{
    if (!line || line_size < 2 || !count || !generics || !capacity)
        return 0;
    meas_lines in;
    if (file) {
        meas_lines__init_file(&in, file, line, line_size);
    } else {
        if (!text || !position)
            return 0;
        meas_lines__init_text(&in, text, length, *position, line, line_size);
    }
    const char* declared = meas_lines__optional(&in, "generic_desc_count=", nullptr);
    if (!declared)
        return 1; // no block: the line was put back
    auto read_one = [&in, from_library](generic_desc* g, int) {
        if (!read_generic(&in, g))
            return false;
        g->from_library = from_library ? 1 : 0;
        return true;
    };
    int n = 0;
    // The count must be converted first: declared points into the line buffer, which reading the
    // entries overwrites.
    int ok = util_to_int(declared, &n) == 1 && n >= 0 && n <= MEAS_FILE_MAX_ENTRIES &&
             meas_read__entries(n, generics, count, capacity, read_one);
    // The position moves on after a failed read too. The file-only form passes a null position, so
    // it must not be written for a file.
    if (!file)
        *position = in.position;
    return ok;
}
