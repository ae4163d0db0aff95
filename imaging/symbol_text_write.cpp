// Writes count symbols in their text form: one outline as the text after
// "area=", and a whole symbol block for the measurement and library files.
#include "imaging/symbol_text.h"

#include "core/text_buffer.h"
#include "core/util_string.h"

#include <cstdio>

namespace {

// Turns symbols into the line-based text that symbols__read parses. symbols__write emits the block
// header, then each symbol in two passes over its outlines: one counts those with points, the
// other formats them through symbol_area__format. Out-of-range stored values are clamped or
// dropped on the way, so that declared counts agree with the lines that follow.
int clamp_coordinate(int value)
{
    return value < -50 ? -50 : value > 50 ? 50 : value;
}

// Both passes of symbols__write and the formatter take the point count from here, so a stored
// count of -3 becomes 0 and one of 55 becomes 40 in all of them alike.
int written_points(const symbol_area* area)
{
    int n = area->point_count;
    return n < 0 ? 0 : n > VS_SYMBOL_AREA_POINTS ? VS_SYMBOL_AREA_POINTS : n;
}

// The name on one line: line breaks become blanks.
void one_line_name(const char* name, char* out, int size)
{
    util_strncpy(out, name, size);
    for (char* c = out; *c; c++)
        if (*c == '\n' || *c == '\r')
            *c = ' ';
}

} // namespace

void symbol_area__format(const symbol_area* area, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    if (!area)
        return;
    const char* letter = area->t_flag ? "T" : area->w_flag ? "W" : "S";
    int points = written_points(area);
    char piece[32];
    snprintf(piece, sizeof piece, "%s,%d", letter, points);
    util_strncpy(buffer, piece, size);
    for (int i = 0; i < points; i++) {
        snprintf(piece, sizeof piece, ",%d,%d", clamp_coordinate(area->points[i].x),
                 clamp_coordinate(area->points[i].y));
        util_strncat(buffer, piece, size);
    }
}

int symbols__write(const symbol_def* symbols, int count, text_buffer* out)
{
    if (!out || count < 0 || (count > 0 && !symbols))
        return 0;
    char line[512];
    snprintf(line, sizeof line, "symbol_count=%d", count);
    if (!textbuf_add_line(line, out))
        return 0;
    for (int i = 0; i < count; i++) {
        const symbol_def& s = symbols[i];
        int table = s.area_count < 0 ? 0 : s.area_count > VS_SYMBOL_AREAS ? VS_SYMBOL_AREAS
                                                                           : s.area_count;
        int areas = 0;
        // Counted before anything is written, because area_count= precedes the outlines and the
        // reader expects exactly that many area= lines.
        for (int a = 0; a < table; a++)
            areas += written_points(&s.areas[a]) > 0;
        char name[VS_NAME_SIZE];
        one_line_name(s.name, name, sizeof name);
        // Four lines go out in one call; a full name and the widest numbers stay well below the
        // 512 bytes.
        snprintf(line, sizeof line, "symbol:\nsymbol_id=%d\nsymbol_name=%s\narea_count=%d",
                 s.symbol_id, name, areas);
        if (!textbuf_add_line(line, out))
            return 0;
        for (int a = 0; a < table; a++) {
            if (written_points(&s.areas[a]) == 0)
                continue;
            // The longest outline is "S,40" plus 40 times ",-50,-50", 4 + 320 = 324 characters, so
            // nothing is cut here.
            char area[SYMBOL_AREA_TEXT_MAX + 1];
            symbol_area__format(&s.areas[a], area, sizeof area);
            snprintf(line, sizeof line, "area=%s", area);
            if (!textbuf_add_line(line, out))
                return 0;
        }
        if (!textbuf_add_line("end_symbol", out))
            return 0;
    }
    return 1;
}
