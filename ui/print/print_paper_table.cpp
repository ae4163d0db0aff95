/*
 * Translates between numeric paper codes and paper sizes through one constant table. A search by
 * code yields the whole row, from which print_paper_name takes a name and a size when the settings
 * lack them. A search by size goes the other way, from millimetres to a code. Both walk the table
 * from the top, and neither changes it, so calls need no order or setup. The order of the rows
 * matters to the search by size, where several papers can share one size.
 */
#include "ui/print/print_paper_table.h"

#include <cmath>
#include <cstddef>

namespace {

// Millimetre papers are held in inches (millimetres / 25.4); inch papers as
// their names give them, 11.69, 9.27 and 12.69 included.
const print_paper_row paper_rows[] = {
    {1, "Letter, 8 1/2- by 11-inches", 8.5, 11},
    {2, "Letter Small, 8 1/2- by 11-inches", 8.5, 11},
    {3, "Tabloid, 11- by 17-inches", 11, 17},
    {4, "Ledger, 17- by 11-inches", 17, 11},
    {5, "Legal, 8 1/2- by 14-inches", 8.5, 14},
    {6, "Statement, 5 1/2- by 8 1/2-inches", 5.5, 8.5},
    {7, "Executive, 7 1/4- by 10 1/2-inches", 7.25, 10.5},
    {8, "A3 sheet, 297- by 420-millimeters", 297 / 25.4, 420 / 25.4},
    {9, "A4 sheet, 210- by 297-millimeters", 210 / 25.4, 297 / 25.4},
    {10, "A4 small sheet, 210- by 297-millimeters", 210 / 25.4, 297 / 25.4},
    {11, "A5 sheet, 148- by 210-millimeters", 148 / 25.4, 210 / 25.4},
    {12, "B4 sheet, 250- by 354-millimeters", 250 / 25.4, 354 / 25.4},
    {13, "B5 sheet, 182- by 257-millimeter paper", 182 / 25.4, 257 / 25.4},
    {14, "Folio, 8 1/2- by 13-inch paper", 8.5, 13},
    {15, "Quarto, 215- by 275-millimeter paper", 215 / 25.4, 275 / 25.4},
    {16, "10- by 14-inch sheet", 10, 14},
    {17, "11- by 17-inch sheet", 11, 17},
    {18, "Note, 8 1/2- by 11-inches", 8.5, 11},
    {19, "#9 Envelope, 3 7/8- by 8 7/8-inches", 3.875, 8.875},
    {20, "#10 Envelope, 4 1/8- by 9 1/2-inches", 4.125, 9.5},
    {21, "#11 Envelope, 4 1/2- by 10 3/8-inches", 4.5, 10.375},
    {22, "#12 Envelope, 4 3/4- by 11-inches", 4.75, 11},
    {23, "#14 Envelope, 5- by 11 1/2-inches", 5, 11.5},
    {24, "C Sheet, 17- by 22-inches", 17, 22},
    {25, "D Sheet, 22- by 34-inches", 22, 34},
    {26, "E Sheet, 34- by 44-inches", 34, 44},
    {27, "DL Envelope, 110- by 220-millimeters", 110 / 25.4, 220 / 25.4},
    {28, "C5 Envelope, 162- by 229-millimeters", 162 / 25.4, 229 / 25.4},
    {29, "C3 Envelope, 324- by 458-millimeters", 324 / 25.4, 458 / 25.4},
    {30, "C4 Envelope, 229- by 324-millimeters", 229 / 25.4, 324 / 25.4},
    {31, "C6 Envelope, 114- by 162-millimeters", 114 / 25.4, 162 / 25.4},
    {32, "C65 Envelope, 114- by 229-millimeters", 114 / 25.4, 229 / 25.4},
    {33, "B4 Envelope, 250- by 353-millimeters", 250 / 25.4, 353 / 25.4},
    {34, "B5 Envelope, 176- by 250-millimeters", 176 / 25.4, 250 / 25.4},
    {35, "B6 Envelope, 176- by 125-millimeters", 176 / 25.4, 125 / 25.4},
    {36, "Italy Envelope, 110- by 230-millimeters", 110 / 25.4, 230 / 25.4},
    {37, "Monarch Envelope, 3 7/8- by 7 1/2-inches", 3.875, 7.5},
    {38, "6 3/4 Envelope, 3 5/8- by 6 1/2-inches", 3.625, 6.5},
    {39, "US Std Fanfold, 14 7/8- by 11-inches", 14.875, 11},
    {40, "German Std Fanfold, 8 1/2- by 12-inches", 8.5, 12},
    {41, "German Legal Fanfold, 8 - by 13-inches", 8, 13},
    {42, "B4 (ISO) 250- by 353-millimeters paper", 250 / 25.4, 353 / 25.4},
    {43, "Japanese Postcard, 100- by 148-millimeters", 100 / 25.4, 148 / 25.4},
    {44, "9- by 11-inch sheet", 9, 11},
    {45, "10- by 11-inch sheet", 10, 11},
    {46, "15- by 11-inch sheet", 15, 11},
    {47, "Envelope Invite 220 x 220 mm", 220 / 25.4, 220 / 25.4},
    {50, "Letter Extra 9 1/2 x 12 inches.", 9.5, 12},
    {51, "Legal Extra 9 1/2 x 15 inches.", 9.5, 15},
    {52, "Tabloid, 11.69 x 18-inches", 11.69, 18},
    {53, "A4 sheet, 9.27 x 12.69 inches", 9.27, 12.69},
    {54, "Letter Transverse 8 1/2 x 11-inches", 8.5, 11},
    {55, "A4 Transverse 210 x 297 millimeters", 210 / 25.4, 297 / 25.4},
    {56, "Letter Extra Transverse 9 1/2 x 12 inches.", 9.5, 12},
    {57, "SuperA/A4 227 x 356 -millimeters", 227 / 25.4, 356 / 25.4},
    {58, "SuperB/A3 305 x 487-millimeters", 305 / 25.4, 487 / 25.4},
    {60, "A4 Plus 210 x 330-millimeters", 210 / 25.4, 330 / 25.4},
    {61, "A5 Transverse 148 x 210-millimeters", 148 / 25.4, 210 / 25.4},
    {63, "A3 Extra 322 x 445-millimeters", 322 / 25.4, 445 / 25.4},
    {64, "A5 Extra 174 x 235-millimeters", 174 / 25.4, 235 / 25.4},
    {65, "B5 (ISO) Extra 201 x 276-millimeters", 201 / 25.4, 276 / 25.4},
    {66, "A2 sheet, 420 x 594-millimeters", 420 / 25.4, 594 / 25.4},
    {67, "A3 Transverse 297 x 420-millimeters", 297 / 25.4, 420 / 25.4},
    {68, "A3 Extra Transverse 322 x 445-millimeters", 322 / 25.4, 445 / 25.4},
    {69, "Double Japanese Postcard, 200- by 148-millimeters", 200 / 25.4, 148 / 25.4},
    {70, "A6 sheet, 105- by 148-millimeters", 105 / 25.4, 148 / 25.4},
    {71, "Japanese Envelope Kaku #2", 240 / 25.4, 332 / 25.4},
    {72, "Japanese Envelope Kaku #3", 216 / 25.4, 277 / 25.4},
    {73, "Japanese Envelope Chou #3", 120 / 25.4, 235 / 25.4},
    {74, "Japanese Envelope Chou #4", 90 / 25.4, 205 / 25.4},
    {75, "Letter Rotated 11 by 8 1/2 inches", 11, 8.5},
    {76, "A3 rotated sheet, 420- by 297-millimeters", 420 / 25.4, 297 / 25.4},
    {77, "A4 rotated sheet, 297- by 210-millimeters", 297 / 25.4, 210 / 25.4},
    {78, "A5 rotated sheet, 210- by 148-millimeters", 210 / 25.4, 148 / 25.4},
    {79, "B4 (JIS) rotated sheet, 364- by 257-millimeters", 364 / 25.4, 257 / 25.4},
    {80, "B5 (JIS) rotated sheet, 257- by 182-millimeters", 257 / 25.4, 182 / 25.4},
    {81, "Japanese Postcard Rotated, 148- by 100-millimeters", 148 / 25.4, 100 / 25.4},
    {82, "Double Japanese Postcard Rotated, 148- by 200-millimeters", 148 / 25.4, 200 / 25.4},
    {83, "A6 rotated sheet, 148- by 105-millimeters", 148 / 25.4, 105 / 25.4},
    {84, "Japanese Envelope Kaku #2 Rotated", 332 / 25.4, 240 / 25.4},
    {85, "Japanese Envelope Kaku #3 Rotated", 277 / 25.4, 216 / 25.4},
    {86, "Japanese Envelope Chou #3 Rotated", 235 / 25.4, 120 / 25.4},
    {87, "Japanese Envelope Chou #4 Rotated", 205 / 25.4, 90 / 25.4},
    {88, "B6 (JIS) sheet, 128- by 182-millimeters", 128 / 25.4, 182 / 25.4},
    {89, "B6 (JIS) rotated sheet, 182- by 128-millimeters", 182 / 25.4, 128 / 25.4},
    {90, "12- by 11-inch sheet", 12, 11},
    {91, "Japanese Envelope You #4", 105 / 25.4, 235 / 25.4},
    {92, "Japanese Envelope You #4 Rotated", 235 / 25.4, 105 / 25.4},
    {93, "PRC 16K, 146- by 215-millimeters", 146 / 25.4, 215 / 25.4},
    {94, "PRC 32K, 97- by 151-millimeters", 97 / 25.4, 151 / 25.4},
    {95, "PRC 32K(Big) 97- by 151-millimeters", 97 / 25.4, 151 / 25.4},
    {96, "PRC Envelope #1, 102- by 165-millimeters", 102 / 25.4, 165 / 25.4},
    {97, "PRC Envelope #2, 102- by 176-millimeters", 102 / 25.4, 176 / 25.4},
    {98, "PRC Envelope #3, 125- by 176-millimeters", 125 / 25.4, 176 / 25.4},
    {99, "PRC Envelope #4, 110- by 208-millimeters", 110 / 25.4, 208 / 25.4},
    {100, "PRC Envelope #5, 110- by 220-millimeters", 110 / 25.4, 220 / 25.4},
    {101, "PRC Envelope #6, 120- by 230-millimeters", 120 / 25.4, 230 / 25.4},
    {102, "PRC Envelope #7, 160- by 230-millimeters", 160 / 25.4, 230 / 25.4},
    {103, "PRC Envelope #8, 120- by 309-millimeters", 120 / 25.4, 309 / 25.4},
    {104, "PRC Envelope #9, 229- by 324-millimeters", 229 / 25.4, 324 / 25.4},
    {105, "PRC Envelope #10, 324- by 458-millimeters", 324 / 25.4, 458 / 25.4},
    {106, "PRC 16K Rotated, 215- by 146-millimeters", 215 / 25.4, 146 / 25.4},
    {107, "PRC 32K Rotated, 151- by 97-millimeters", 151 / 25.4, 97 / 25.4},
    {108, "PRC 32K(Big) Rotated, 151- by 97-millimeters", 151 / 25.4, 97 / 25.4},
    {109, "PRC Envelope #1 Rotated, 165- by 102-millimeters", 165 / 25.4, 102 / 25.4},
    {110, "PRC Envelope #2 Rotated, 176- by 102-millimeters", 176 / 25.4, 102 / 25.4},
    {111, "PRC Envelope #3 Rotated, 176- by 125-millimeters", 176 / 25.4, 125 / 25.4},
    {112, "PRC Envelope #4 Rotated, 208- by 110-millimeters", 208 / 25.4, 110 / 25.4},
    {113, "PRC Envelope #5 Rotated, 220- by 110-millimeters", 220 / 25.4, 110 / 25.4},
    {114, "PRC Envelope #6 Rotated, 230- by 120-millimeters", 230 / 25.4, 120 / 25.4},
    {115, "PRC Envelope #7 Rotated, 230- by 160-millimeters", 230 / 25.4, 160 / 25.4},
    {116, "PRC Envelope #8 Rotated, 309- by 120-millimeters", 309 / 25.4, 120 / 25.4},
    {117, "PRC Envelope #9 Rotated, 324- by 229-millimeters", 324 / 25.4, 229 / 25.4},
    {118, "PRC Envelope #10 Rotated, 458- by 324-millimeters", 458 / 25.4, 324 / 25.4},
};

// Taken from the array itself, so both searches cover a newly added row without another edit. A
// new row still has to go in at its place by code, because the search by size settles ties by
// position.
const size_t paper_row_count = sizeof paper_rows / sizeof paper_rows[0];

}  // namespace

// Finds the row by comparing codes, not by indexing, because the codes have gaps: 48, 49, 59 and
// 62 have no row. Code 47 sits at index 46, but code 50 follows directly at index 47, so code
// minus one would pick the wrong paper from there on. The result points into the constant table;
// it stays valid for the whole run and must not be freed.
const print_paper_row* print_paper_row_of(uint16_t code)
{
    for (size_t i = 0; i < paper_row_count; ++i)
        if (paper_rows[i].code == code)
            return &paper_rows[i];
    // Reached for 0, for the codes in the gaps and for codes above 118, so callers must test the
    // result before reading it. print_paper_name then carries on with whatever name or size it
    // already has.
    return nullptr;
}

// Takes the size in millimetres, while the rows hold inches. The orientation counts, since width
// is compared with width and height with height: 210 by 297 gives 9, but 297 by 210 gives 77, the
// rotated sheet. A caller that wants the upright paper must therefore pass the upright size.
// Papers of equal size cannot be told apart: 216 by 279 gives 1, although rows 2, 18 and 54 have
// the same measurements.
uint16_t print_paper_code_for_size(double width_mm, double height_mm)
{
    // Rows are in ascending code order, so the first match is the lowest.
    for (size_t i = 0; i < paper_row_count; ++i) {
        // A reference avoids copying the row on each pass; the table outlives the call.
        const print_paper_row& row = paper_rows[i];
        // Both sides must be within one millimetre, limits included. This absorbs sizes rounded to
        // whole millimetres as well as the rounding of the trip through inches: Letter is 215.9 by
        // 279.4, so 216 by 279 is off by 0.1 and 0.4 and matches. The tolerance can also span
        // neighbouring papers: 250 by 353.5 fits row 12 (250 by 354) and rows 33 and 42 (250 by
        // 353), and the answer is 12.
        if (std::fabs(row.width_in * 25.4 - width_mm) <= 1.0 &&
            std::fabs(row.height_in * 25.4 - height_mm) <= 1.0)
            return row.code;
    }
    // No row uses code 0, so it cannot be mistaken for a paper. Zero or negative sizes end here
    // too, as does a NaN, for which both comparisons are false.
    return 0;
}
