// The integer point and rectangle of sheet geometry.
#pragma once

// A point in sheet pixels. (-1, -1) means no point; inside a point list it
// ends one shape and separates it from the next.
struct geom_point {
    int x;
    int y;
};

// True for (-1, -1): no point, or the end of a shape inside a point list.
inline bool geom_is_no_point(geom_point p)
{
    return p.x == -1 && p.y == -1;
}

// A rectangle: (x, y) is the top-left corner, the rectangle reaches from x
// to x + width and from y to y + height. Empty when x and y are both -1;
// the cleared state is height 0, width 0, x -1, y -1. The field order is
// part of the record and is relied on by callers that build rectangles
// field by field.
struct geom_rect {
    int height;
    int width;
    int x;
    int y;
};
