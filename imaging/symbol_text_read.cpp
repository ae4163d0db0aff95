// Reads a symbol block of the measurement file or the library file into a
// growable array of symbol_def, from a text in memory or an open file.
#include "imaging/symbol_text.h"

#include "core/util_array.h"
#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"

#include <cstring>

namespace {

// Older versions wrote the outer arc of a half ring in the wrong direction,
// which draws a crossed outline; such a line is read as the corrected one.
const char* const crossed_half_ring =
    "area=S,20,0,50,-17,47,-32,38,-43,25,-49,9,-49,-9,-43,-25,-32,-38,-17,-47,0,-50,0,44,-15,41,"
    "-28,34,-38,22,-43,8,-43,-8,-38,-22,-28,-34,-15,-41,0,-44";
const char* const corrected_half_ring =
    "area=S,20,0,-50,-17,-47,-32,-38,-43,-25,-49,-9,-49,9,-43,25,-32,38,-17,47,0,50,0,44,-15,41,"
    "-28,34,-38,22,-43,8,-43,-8,-38,-22,-28,-34,-15,-41,0,-44";

// Where the lines come from: a memory text or a file.
struct line_source {
    const char* text;
    int length;
    int* position;
    FILE* file;
    char* line;
    int size;
};

// The next line into source.line; false at the end. A file's empty line
// is skipped once.
bool next_line(line_source* source)
{
    if (source->file) {
        if (util_read_line(source->file, source->line, source->size) <= 0)
            return false;
        if (source->line[0] == 0 && util_read_line(source->file, source->line, source->size) <= 0)
            return false;
        return true;
    }
    if (*source->position >= source->length)
        return false;
    util_buffer_line(source->text, source->length, source->position, source->line, source->size);
    return true;
}

// The text after `key` when the line starts with it, else null.
const char* after_key(const char* line, const char* key)
{
    size_t n = strlen(key);
    return strncmp(line, key, n) == 0 ? line + n : nullptr;
}

// A line "key<number>": 1 with the number.
bool key_number(const char* line, const char* key, int* value)
{
    const char* rest = after_key(line, key);
    return rest && util_to_int(rest, value) == 1;
}

// One "area=" line into the next outline of `symbol`.
bool read_area(const char* line, symbol_def* symbol)
{
    if (strcmp(line, crossed_half_ring) == 0)
        line = corrected_half_ring;
    const char* rest = after_key(line, "area=");
    if (!rest || (int)strlen(rest) > SYMBOL_AREA_TEXT_MAX)
        return false;
    if (symbol->area_count >= VS_SYMBOL_AREAS)
        return false;
    symbol_area* area = &symbol->areas[symbol->area_count];
    area->t_flag = 0;
    area->w_flag = 0;
    switch (rest[0]) {
    case 'T': area->t_flag = 1; break;
    case 'W': area->w_flag = 1; break;
    case 'S': break;
    default: return false;
    }
    if (rest[1] != ',')
        return false;
    area->point_count = 0;
    if (!symbol_area__parse_points(rest, area))
        return false;
    symbol->area_count++;
    return true;
}

// One symbol from "symbol:" to "end_symbol" into `symbol` (zeroed).
bool read_symbol(line_source* source, int owner, symbol_def* symbol)
{
    if (!next_line(source) || strcmp(source->line, "symbol:") != 0)
        return false;
    if (!next_line(source) || !key_number(source->line, "symbol_id=", &symbol->symbol_id))
        return false;
    symbol->source = owner;
    if (!next_line(source))
        return false;
    if (const char* name = after_key(source->line, "symbol_name=")) {
        if ((int)strlen(name) > VS_NAME_SIZE - 1)
            return false;
        util_strncpy(symbol->name, name, VS_NAME_SIZE);
        if (!next_line(source))
            return false;
    }
    int ignored = 0;
    if (key_number(source->line, "layer_num=", &ignored) && !next_line(source))
        return false;
    int areas = 0;
    if (!key_number(source->line, "area_count=", &areas))
        return false;
    // The table holds 20 outlines; a symbol declaring more is refused
    // rather than written past its end.
    if (areas < 0 || areas > VS_SYMBOL_AREAS)
        return false;
    memset(symbol->areas, 0, sizeof symbol->areas);
    symbol->area_count = 0;
    for (int a = 0; a < areas; a++)
        if (!next_line(source) || !read_area(source->line, symbol))
            return false;
    return next_line(source) && strcmp(source->line, "end_symbol") == 0;
}

// Reads one or two digits at text[*at]; -1 when there is no digit.
int small_number(const char* text, int* at)
{
    if (!util_is_digit(text[*at]))
        return -1;
    int value = text[(*at)++] - '0';
    if (util_is_digit(text[*at]))
        value = value * 10 + (text[(*at)++] - '0');
    return value;
}

// ",[-]d[d]" at text[*at] into *value; false when it does not fit or lies
// outside -50..50.
bool coordinate(const char* text, int* at, int* value)
{
    if (text[*at] != ',')
        return false;
    (*at)++;
    bool negative = text[*at] == '-';
    if (negative)
        (*at)++;
    int number = small_number(text, at);
    if (number < 0 || number > 50)
        return false;
    *value = negative ? -number : number;
    return true;
}

} // namespace

int symbol_area__parse_points(const char* text, symbol_area* area)
{
    if (!text || !area)
        return 0;
    int at = 2;
    int declared = small_number(text, &at);
    if (declared < 1 || declared > VS_SYMBOL_AREA_POINTS)
        return 0;
    for (int i = 0; i < declared; i++) {
        int x = 0, y = 0;
        if (!coordinate(text, &at, &x) || !coordinate(text, &at, &y))
            return 0;
        if (area->point_count >= VS_SYMBOL_AREA_POINTS)
            return 0;
        area->points[area->point_count].x = x;
        area->points[area->point_count].y = y;
        area->point_count++;
    }
    return 1;
}

int symbols__read(const char* text, int length, int* position, FILE* file, int source,
                  char* line, int line_size, int* count, symbol_def** symbols, int* capacity)
{
    if (!line || line_size < 2 || !count || !symbols || !capacity)
        return 0;
    if (!file && (!text || !position))
        return 0;
    line_source lines = {text, length, position, file, line, line_size};
    int declared = 0;
    if (!next_line(&lines) || !key_number(line, "symbol_count=", &declared))
        return 0;
    if (declared < 0 || declared > SYMBOL_BLOCK_MAX)
        return 0;
    int first = *count;
    int highest = 0;
    for (int i = 0; i < declared; i++) {
        // Room grows with the symbols actually read, so a block that
        // merely claims many symbols takes no memory for them.
        if (!util_array_reserve(*count + 1, symbols, capacity))
            return 0;
        symbol_def* symbol = &(*symbols)[*count];
        memset(symbol, 0, sizeof *symbol);
        if (!read_symbol(&lines, source, symbol)) {
            memset(symbol, 0, sizeof *symbol); // slots beyond the count stay zero
            return 0;
        }
        if (symbol->symbol_id > highest)
            highest = symbol->symbol_id;
        (*count)++;
    }
    for (int i = first; i < *count; i++)
        if ((*symbols)[i].symbol_id <= 0)
            (*symbols)[i].symbol_id = ++highest;
    return 1;
}
