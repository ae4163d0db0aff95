// The region offset that a sheet's margin makes against the reference
// margin, by the quarter turns the sheet is shown with.
#include "volume/volume_auto.h"

bool volume_auto__margin_offset(int rotation, const double reference[2], const double margin[2],
                                double offset[2])
{
    switch (rotation) {
    case 0:
        offset[0] = reference[0] - margin[0];
        offset[1] = reference[1] - margin[1];
        return true;
    case 1:
        offset[0] = reference[1] - margin[1];
        offset[1] = margin[0] - reference[0];
        return true;
    case 2:
        offset[0] = margin[0] - reference[0];
        offset[1] = margin[1] - reference[1];
        return true;
    case 3:
        // A quarter turn the other way: the offsets of rotation 1 negated.
        offset[0] = margin[1] - reference[1];
        offset[1] = reference[0] - margin[0];
        return true;
    default:
        return false;
    }
}
