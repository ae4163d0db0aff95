// Fuzzes the polygon fill and the hit tests with arbitrary outlines.
// Small coordinates are checked pixel by pixel against the plain per-pixel
// reference; the same bytes read as full-range coordinates (and through
// the turn-offset-zoom path) must neither crash nor overflow.
#include "core/geom_fill.h"
#include "core/geom_hit.h"
#include "tests/core/geom_fill_reference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns the fuzz input into numbers. Past the end it yields zeros, so callers need no length
// checks, but loops must test more() to finish.
struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Reads four bytes, highest first: 0, 0, 1, 2 gives 258. The shifting is done unsigned, and a
    // set top bit makes the result negative.
    int32_t word()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; k++)
            v = (v << 8) | byte();
        return (int32_t)v;
    }
};

const rgb_color PALETTE[4] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {30, 200, 90}};

// Each polygon is one head byte followed by its points, with at most 12 polygons. Head 0x5B means
// mode 2, joined unless it is the first, palette entry 2 and 6 points.
std::vector<ref_polygon> read_polygons(byte_reader& in, bool full_range)
{
    std::vector<ref_polygon> polygons;
    while (in.more() && polygons.size() < 12) {
        uint8_t head = in.byte();
        ref_polygon p;
        p.mode = 1 + (head & 1);
        // The first polygon has nothing before it to join.
        p.join = !polygons.empty() && (head & 2);
        p.color = PALETTE[(head >> 2) & 3];
        p.alpha = 64;
        // Gives 1 to 12 points, since high nibbles 12 to 15 wrap round to 1 to 4. No polygon is
        // empty, which the hit tests rely on.
        int n = 1 + (head >> 4) % 12;
        for (int i = 0; i < n; i++) {
            // Small coordinates run from -42 to 42 against a raster of at most 40 pixels, so
            // outlines cross every edge of it.
            int x = full_range ? in.word() : (int8_t)in.byte() / 3;
            int y = full_range ? in.word() : (int8_t)in.byte() / 3;
            p.points.push_back(geom_point{x, y});
        }
        polygons.push_back(p);
    }
    return polygons;
}

std::vector<unsigned char> fill(const std::vector<ref_polygon>& polygons, int width, int height,
                                const sheet_xform* xform, bool transform)
{
    std::vector<unsigned char> pixels((size_t)width * height * 3, 180);
    // The per-pixel reference is not told of this offset, so it must have no effect when transform
    // is false.
    fill_set* set = geom_fill_create(xform, width, geom_point{-3, 5});
    fill_row* row = geom_fill_row_create(width);
    if (!set || !row)
        abort();
    for (const ref_polygon& p : polygons)
        geom_fill_add_polygon(p.points.data(), (int)p.points.size(), p.color, p.alpha, p.mode, transform,
                              p.join, set);
    for (int y = 0; y < height; y++) {
        geom_fill_row_crossings(set, y, row);
        // Every row must have between 1 and width spans, the first starting at pixel 0; anything
        // else aborts so that the fuzzer records the input.
        if (row->span_count < 1 || row->span_count > width || row->spans[0].start != 0)
            abort();
        geom_fill_row_paint(row, pixels.data() + (size_t)y * width * 3, false);
    }
    geom_fill_row_destroy(row);
    geom_fill_destroy(set);
    return pixels;
}

void exercise_hit_tests(const std::vector<ref_polygon>& polygons)
{
    if (polygons.size() < 2)
        return;
    const std::vector<geom_point>& a = polygons[0].points;
    const std::vector<geom_point>& b = polygons[1].points;
    // The edges come from two unsorted points, so the rectangle may be inverted, which the tests
    // must withstand.
    geom_rect rect{b[0].y, b[0].x, a[0].x, a[0].y};
    // Volatile keeps the calls from being optimised away. The answers are not checked, only that
    // each call returns.
    volatile bool sink = false;
    sink = sink ^ geom_point_in_polygon(a.data(), (int)a.size(), b[0]);
    sink = sink ^ geom_rect_touches_polygon(&rect, a.data(), (int)a.size());
    sink = sink ^ geom_rects_overlap(&rect, &rect);
    sink = sink ^ geom_polygon_is_simple(a.data(), (int)a.size());
    sink = sink ^ geom_polygons_cross(a.data(), (int)a.size(), b.data(), (int)b.size());
    sink = sink ^ geom_polyline_near_point(a.data(), (int)a.size(), b[0], b[b.size() - 1], 3);
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes set the raster size and at least one more is needed for a polygon head.
    if (size < 3)
        return 0;
    const int width = 1 + data[0] % 40, height = 1 + data[1] % 40;

    byte_reader small{data + 2, size - 2};
    std::vector<ref_polygon> polygons = read_polygons(small, false);
    std::vector<unsigned char> got = fill(polygons, width, height, nullptr, false);
    // The last argument is the background and must equal the 180 that fill starts from.
    std::vector<unsigned char> expected = reference_raster(polygons, width, height, false, 180);
    if (got != expected) {
        fprintf(stderr, "fill differs from the per-pixel reference\n");
        abort();
    }
    exercise_hit_tests(polygons);

    // Starts again at the same byte, so one input drives both the small and the full-range
    // reading.
    byte_reader full{data + 2, size - 2};
    std::vector<ref_polygon> wide = read_polygons(full, true);
    sheet_xform xform{};
    xform.image_w = 1 << 20;
    xform.image_h = 1 << 19;
    // Rotation and zoom reuse the size bytes: a second byte of 6 gives height 7 and rotation 2.
    xform.rotation = data[1] & 3;
    xform.zoom = (data[0] & 1) ? 3.5 : 0.25;
    fill(wide, width, height, &xform, true);
    // Run once more without the transform, so that the extreme coordinates also reach the fill
    // unscaled.
    fill(wide, width, height, nullptr, false);
    exercise_hit_tests(wide);
    return 0;
}
