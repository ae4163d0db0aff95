// The measurement file's line reader: lines from memory or a file, one
// line of look-back, and the key=value checks shared by the reader and the
// scanners.
#include "measure/model/meas_file_lines.h"

#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"

#include <cstring>

void meas_lines__init_text(meas_lines* in, const char* text, int length, int position, char* line,
                           int size)
{
    memset(in, 0, sizeof *in);
    in->text = text;
    in->length = length;
    in->position = position;
    in->line_start = position;
    in->line = line;
    in->size = size;
    line[0] = 0;
}

void meas_lines__init_file(meas_lines* in, FILE* file, char* line, int size)
{
    memset(in, 0, sizeof *in);
    in->file = file;
    in->file_start = ftell(file);
    in->line = line;
    in->size = size;
    line[0] = 0;
}

bool meas_lines__next(meas_lines* in)
{
    if (in->file) {
        in->file_start = ftell(in->file);
        if (util_read_line(in->file, in->line, in->size) <= 0)
            return false;
        if (in->line[0] == 0 && util_read_line(in->file, in->line, in->size) <= 0)
            return false;
        return true;
    }
    in->line_start = in->position;
    if (!in->text || in->position >= in->length) {
        in->line[0] = 0;
        return false;
    }
    util_buffer_line(in->text, in->length, &in->position, in->line, in->size);
    return true;
}

void meas_lines__hold(meas_lines* in)
{
    if (in->file)
        fseek(in->file, in->file_start, SEEK_SET);
    else
        in->position = in->line_start;
}

const char* meas_lines__after(const char* line, const char* key)
{
    size_t n = strlen(key);
    return strncmp(line, key, n) == 0 ? line + n : nullptr;
}

bool meas_lines__exact(meas_lines* in, const char* literal)
{
    return meas_lines__next(in) && strcmp(in->line, literal) == 0;
}

const char* meas_lines__value(meas_lines* in, const char* key)
{
    return meas_lines__next(in) ? meas_lines__after(in->line, key) : nullptr;
}

const char* meas_lines__optional(meas_lines* in, const char* key, const char* other)
{
    if (!meas_lines__next(in))
        return nullptr;
    const char* value = meas_lines__after(in->line, key);
    if (!value && other)
        value = meas_lines__after(in->line, other);
    if (!value)
        meas_lines__hold(in);
    return value;
}

bool meas_lines__int(meas_lines* in, const char* key, int* value)
{
    const char* text = meas_lines__value(in, key);
    return text && util_to_int(text, value) == 1;
}

bool meas_lines__parse_number(const char* text, double* value)
{
    return util_parse_number(text, value) == 1;
}

bool meas_lines__number(meas_lines* in, const char* key, double* value)
{
    const char* text = meas_lines__value(in, key);
    return text && meas_lines__parse_number(text, value);
}

bool meas_lines__text(meas_lines* in, const char* key, char* out, int max_bytes)
{
    const char* text = meas_lines__value(in, key);
    if (!text || (int)strlen(text) > max_bytes)
        return false;
    util_strncpy(out, text, max_bytes + 1);
    return true;
}
