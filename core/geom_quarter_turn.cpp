// Quarter-turn transforms of points, offsets and rectangles.
#include "core/geom_quarter_turn.h"

#include <cassert>

namespace {

// a - b and a - b - c, wrapping instead of overflowing for coordinates far
// off any sheet (the result is then as meaningless as the input).
int minus(int a, int b)
{
    // Unsigned subtraction wraps where signed overflow would be undefined; differences that fit an
    // int come out unchanged.
    return (int)((unsigned)a - (unsigned)b);
}
int minus(int a, int b, int c)
{
    return (int)((unsigned)a - (unsigned)b - (unsigned)c);
}

} // namespace

void geom_rotate_point(const sheet_xform* xform, geom_point p, geom_point* out)
{
    assert(xform && out);
    const int w = xform->image_w, h = xform->image_h;
    geom_point r = p;
    // The marker (-1,-1) must survive the turn, or a run of points would lose its end.
    if (!geom_is_no_point(p)) {
        switch (xform->rotation) {
        // With W 100 and H 50, (10,20) becomes (30,10), which geom_unrotate_point takes back to
        // (10,20).
        case 1: r = {minus(h, p.y), p.x}; break;
        case 2: r = {minus(w, p.x), minus(h, p.y)}; break;
        case 3: r = {p.y, minus(w, p.x)}; break;
        default: break;
        }
    }
    *out = r;
}

void geom_unrotate_point(const sheet_xform* xform, geom_point p, geom_point* out)
{
    assert(xform && out);
    const int w = xform->image_w, h = xform->image_h;
    geom_point r = p;
    if (!geom_is_no_point(p)) {
        switch (xform->rotation) {
        case 1: r = {p.y, minus(h, p.x)}; break;
        case 2: r = {minus(w, p.x), minus(h, p.y)}; break;
        case 3: r = {minus(w, p.y), p.x}; break;
        default: break;
        }
    }
    *out = r;
}

void geom_rotate_delta(const sheet_xform* xform, geom_point d, geom_point* out)
{
    assert(xform && out);
    geom_point r = d;
    // No marker test here: as an offset, (-1,-1) is an ordinary value and must turn.
    switch (xform->rotation) {
    case 1: r = {minus(0, d.y), d.x}; break;
    case 2: r = {minus(0, d.x), minus(0, d.y)}; break;
    case 3: r = {d.y, minus(0, d.x)}; break;
    default: break;
    }
    *out = r;
}

void geom_rotate_rect(int image_w, int image_h, int rotation, geom_rect* rect)
{
    if (!rect)
        return;
    // The copy is needed because each new field is computed from old ones. The braces fill height,
    // width, x, y in that order, so odd turns swap the sizes.
    const geom_rect s = *rect;
    switch (rotation) {
    // The extent is subtracted too, because another corner becomes the top left: with H 50, x 10,
    // y 5, width 20, height 8 becomes x 37, y 10, width 8, height 20.
    case 1: *rect = {s.width, s.height, minus(image_h, s.y, s.height), s.x}; break;
    case 2: *rect = {s.height, s.width, minus(image_w, s.x, s.width), minus(image_h, s.y, s.height)}; break;
    case 3: *rect = {s.width, s.height, s.y, minus(image_w, s.x, s.width)}; break;
    default: break;
    }
}

void geom_unrotate_rect(int image_w, int image_h, int rotation, geom_rect* rect)
{
    if (!rect)
        return;
    const geom_rect s = *rect;
    switch (rotation) {
    // Here s.width is the view width, which is the sheet height: the rectangle at x 37 of width 8
    // gets y back as 50 - 37 - 8 = 5.
    case 1: *rect = {s.width, s.height, s.y, minus(image_h, s.x, s.width)}; break;
    case 2: *rect = {s.height, s.width, minus(image_w, s.x, s.width), minus(image_h, s.y, s.height)}; break;
    case 3: *rect = {s.width, s.height, minus(image_w, s.y, s.height), s.x}; break;
    default: break;
    }
}
