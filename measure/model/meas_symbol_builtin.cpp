// The built-in symbols: the default count symbol "Cross, Solid" and the
// stamps "Check", "X", "$", "Paid", "Do Not Do" and "Caution", drawn on the
// -50..50 design square.
#include "imaging/symbol_text.h"
#include "measure/model/meas_modify_symbols.h"

#include "core/util_string.h"

#include <cstring>

namespace {

// One outline: white or solid, and its points as x, y pairs.
struct builtin_area {
    // Becomes w_flag 1 or 0 in the symbol record; in this file only the two inner shapes of
    // "Caution" set it.
    bool white;
    // Number of points, which is half the number of ints behind xy.
    int count;
    const int* xy;
};

// A plus with arms 44 units wide, given by its twelve corners. The first point is not repeated at
// the end, here or in the other outlines.
const int cross_1[] = {-22, -50, 22, -50, 22, -22, 50, -22, 50, 22, 22, 22,
                       22, 50, -22, 50, -22, 22, -50, 22, -50, -22, -22, -22};
const int check_1[] = {50, -50, 49, -38, 50, -25, 32, -8, 12, 20, -5, 50,
                       -24, 32, -50, 13, -31, -2, -7, 24, 12, -12, 27, -31};
const int x_1[] = {45, -50, 30, -39, 17, -28, 5, -16, -8, -29, -20, -39, -35, -50, -42, -48,
                   -50, -47, -31, -27, -21, -15, -10, 0, -25, 17, -42, 37, -37, 42, -32, 50,
                   -20, 36, -12, 27, 0, 13, 10, 28, 16, 39, 32, 44, 50, 50, 38, 28,
                   28, 12, 16, -4, 25, -14, 36, -25, 45, -33, 44, -42};
const int dollar_1[] = {-8, -50, 8, -50, 8, -41, 23, -37, 35, -25, 37, -10, 22, -10, 20, -20,
                        8, -28, -8, -28, -19, -21, -19, -13, -9, -6, 12, -6, 25, -1, 35, 9,
                        35, 25, 23, 37, 8, 41, 8, 50, -8, 50, -8, 41, -23, 37, -35, 25,
                        -37, 10, -22, 10, -20, 20, -8, 28, 8, 28, 19, 21, 19, 13, 9, 6,
                        -15, 6, -35, -9, -35, -25, -23, -37, -8, -41};
// The bowl of the P starts at x = -30 while its stem, the next outline, reaches to x = -29, so the
// two overlap by one unit and leave no gap. The d is joined the same way, with its stem starting
// at 29 and its bowl reaching 30.
const int paid_1[] = {-30, -50, -13, -50, 0, -42, 8, -31, 8, -10, -1, 1, -16, 7,
                      -30, 7, -30, -8, -15, -8, -6, -15, -6, -27, -16, -35, -30, -35};
const int paid_2[] = {-44, -50, -29, -50, -29, 50, -44, 50};
const int paid_3[] = {44, -45, 44, 50, 29, 50, 29, -45};
const int paid_4[] = {30, 26, 21, 19, 8, 19, 1, 25, 1, 34, 8, 40, 21, 40, 30, 33, 30, 47,
                      23, 50, 8, 50, -3, 45, -10, 36, -10, 24, -6, 14, 5, 6, 19, 6, 30, 12};
// Right half of a ring: out along the outer edge from (0, -50) to (0, 50), then back along the
// inner edge from (0, 39) to (0, -39). The left half below mirrors it and meets it at x = 0, so
// the hole needs no white outline.
const int no_1[] = {0, -50, 17, -47, 32, -38, 43, -25, 49, -9, 49, 9, 43, 25, 32, 38,
                    17, 47, 0, 50, 0, 39, 14, 37, 26, 30, 34, 20, 39, 7, 39, -7,
                    34, -20, 26, -30, 14, -37, 0, -39};
// The bar across the ring, running along the diagonal on which x and y grow together.
const int no_2[] = {-37, -27, 27, 37, 37, 27, -27, -37};
const int no_3[] = {0, -50, -17, -47, -32, -38, -43, -25, -49, -9, -49, 9, -43, 25, -32, 38,
                    -17, 47, 0, 50, 0, 39, -14, 37, -26, 30, -34, 20, -39, 7, -39, -7,
                    -34, -20, -26, -30, -14, -37, 0, -39};
// A triangle with rounded corners, narrow at y = -50 and widest near y = 35. The two outlines that
// follow lie inside it and form the exclamation mark.
const int caution_1[] = {0, -50, -5, -49, -9, -45, -45, 29, -46, 35, -45, 41, -40, 45, -33, 46,
                         33, 46, 40, 45, 45, 41, 46, 35, 45, 29, 9, -45, 5, -49};
const int caution_2[] = {0, -33, -4, -32, -7, -29, -8, -25, -5, 13, -3, 15,
                         0, 16, 3, 15, 5, 13, 8, -25, 7, -29, 4, -32};
const int caution_3[] = {0, 22, -6, 24, -9, 28, -9, 34, -6, 38, 0, 40, 6, 38, 9, 34, 9, 28, 6, 24};

// Works out the point count from the array itself: cross_1 has 24 ints, hence 12 points. `list`
// has to be a real array, since a pointer would yield the size of the pointer.
#define AREA(white, list) {white, (int)(sizeof(list) / sizeof(int) / 2), list}

// Shared end of all the builders: copies the static outline tables into the caller's record, so
// the record keeps no pointer to them. Neither `count` nor the point counts are checked against
// the room in the record, so a new table has to fit the areas and points arrays of symbol_def.
int fill(symbol_def* symbol, const char* name, const builtin_area* areas, int count)
{
    if (!symbol)
        return 0;
    // Clears the id, the source and the unused areas and points, so nothing of an earlier use of
    // the record stays behind the new outlines.
    memset(symbol, 0, sizeof *symbol);
    util_strncpy(symbol->name, name, sizeof symbol->name);
    symbol->area_count = count;
    for (int a = 0; a < count; a++) {
        symbol_area* area = &symbol->areas[a];
        area->w_flag = areas[a].white ? 1 : 0;
        area->point_count = areas[a].count;
        for (int i = 0; i < areas[a].count; i++) {
            // The pairs lie one after the other: point 1 of cross_1 is read from xy[2] and xy[3],
            // which gives (22, -50).
            area->points[i].x = areas[a].xy[2 * i];
            area->points[i].y = areas[a].xy[2 * i + 1];
        }
    }
    // Comes last because the name and outlines have to be in place; its result is what every
    // builder returns.
    return symbol__compute_checksum(symbol);
}

} // namespace

int meas_modify__symbol_cross_solid(symbol_def* symbol)
{
    static const builtin_area areas[] = {AREA(false, cross_1)};
    return fill(symbol, "Cross, Solid", areas, 1);
}

int meas_modify__symbol_check(symbol_def* symbol)
{
    static const builtin_area areas[] = {AREA(false, check_1)};
    return fill(symbol, "Check", areas, 1);
}

int meas_modify__symbol_x(symbol_def* symbol)
{
    static const builtin_area areas[] = {AREA(false, x_1)};
    return fill(symbol, "X", areas, 1);
}

int meas_modify__symbol_dollar(symbol_def* symbol)
{
    static const builtin_area areas[] = {AREA(false, dollar_1)};
    return fill(symbol, "$", areas, 1);
}

int meas_modify__symbol_paid(symbol_def* symbol)
{
    static const builtin_area areas[] = {AREA(false, paid_1), AREA(false, paid_2),
                                         AREA(false, paid_3), AREA(false, paid_4)};
    // The count has to match the number of entries in the table above it, as fill reads that many.
    return fill(symbol, "Paid", areas, 4);
}

int meas_modify__symbol_do_not_do(symbol_def* symbol)
{
    static const builtin_area areas[] = {AREA(false, no_1), AREA(false, no_2), AREA(false, no_3)};
    return fill(symbol, "Do Not Do", areas, 3);
}

int meas_modify__symbol_caution(symbol_def* symbol)
{
    // The table order is kept in the record, with the solid triangle ahead of the white shapes
    // that lie within it.
    static const builtin_area areas[] = {AREA(false, caution_1), AREA(true, caution_2),
                                         AREA(true, caution_3)};
    return fill(symbol, "Caution", areas, 3);
}
