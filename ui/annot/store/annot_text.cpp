// Annotation type names and label numbers.
#include "ui/annot/store/annot_text.h"

#include "core/util_string.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns annotation type codes into display names and counts up the last number in a label, with
// both results cut to the caller's buffer.
void vector_annot_aux__type_name(int type, int arrow1, int arrow2, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    static const char* const names[] = {
        "",                 "Rectangle Highlight", "Polygon Highlight", "Circle Highlight",
        "Ellipse Highlight", "Rectangle Cloud",    "Polygon Cloud",     "Circle Cloud",
        "Ellipse Cloud",    "Line",                "Line",              "Dimension",
        "Mark Rectangle",   "Mark Polygon",        "Mark Circle",       "Mark Ellipse",
        "Symbol Mark",      "Label Stamp",         "Textbox"};
    const char* name = "";
    // The legend and the line types are settled before the table is used. `arrow1` is tested
    // first, so it yields "Double Arrow" whatever `arrow2` holds, and the range check keeps other
    // codes from indexing outside the table.
    if (type == ANNOT_LEGEND)
        name = "Kendavor Legend";
    else if (type == ANNOT_LINE || type == ANNOT_POLYLINE)
        name = arrow1 ? "Double Arrow" : arrow2 ? "Arrow" : "Line";
    else if (type >= ANNOT_HIGH_RECT && type <= ANNOT_TEXTBOX)
        name = names[type];
    util_strncpy(buffer, name, size);
}

bool vector_annot_aux__next_label(char* text, int size)
{
    if (!text || size <= 1 || !text[0])
        return false;
    const size_t n = strnlen(text, (size_t)size);
    size_t end = n;
    // Searches from the end, so text after the number is kept. In "Room 12b" `end` stops at 7 and
    // `start` at 5, which leaves the run "12" and the tail "b".
    while (end > 0 && !(text[end - 1] >= '0' && text[end - 1] <= '9'))
        end--;
    if (end == 0)
        return false;
    size_t start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        start--;
    const std::string run(text + start, end - start);
    errno = 0;
    char* stop = nullptr;
    const long value = strtol(run.c_str(), &stop, 10);
    // A run too long for a long cannot be counted (strtol would clamp it).
    if (errno == ERANGE || value == LONG_MAX || !stop || *stop)
        return false;
    char number[32];
    snprintf(number, sizeof number, "%ld", value + 1);
    // Built in a separate string because `text` is both source and target, and the new number can
    // be longer than the old run, as when 9 becomes 10.
    const std::string joined = std::string(text, start) + number + std::string(text + end, n - end);
    util_strncpy(text, joined.c_str(), size);
    return true;
}
