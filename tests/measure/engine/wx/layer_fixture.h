// A small sheet's measurement layer for the layer tests and the benchmark:
// a measuring state with one phase store holding groups of every tool, a
// count symbol, annotations and a legend, and helpers that render the
// layer into a white raster and compare it with a committed PNG.
#pragma once

#include "core/records/vector.h"
#include "core/util_array.h"
#include "measure/engine/rasterize_layer.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <wx/image.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

enum { LAYER_SHEET = 1, LAYER_W = 400, LAYER_H = 300 };

inline sheet_xform layer_xform(double zoom = 1)
{
    sheet_xform x{};
    x.image_w = LAYER_W;
    x.image_h = LAYER_H;
    x.dpi = 100;
    x.zoom = zoom;
    return x;
}

inline void layer_set_group(vector_saved* store, int g, rgb_color color, const char* work_type)
{
    store->groups[g].color = color;
    util_strncpy(store->groups[g].work_type, work_type, sizeof store->groups[g].work_type);
}

// A measurement of group `g` with the group's colour and look.
inline int layer_add(vector_saved* store, int g, int tool, const std::vector<geom_point>& pts,
                     const std::vector<geom_point>& rects = {},
                     const std::vector<geom_point>& polys = {}, double thickness = 2)
{
    const int n = fixture_add_measure(store, store->groups[g].group_id, tool, 1, pts, rects, polys);
    saved_measure& m = store->measurements[n];
    m.color = store->groups[g].color;
    m.line_thickness = thickness;
    m.symbol_size = 24;
    m.symbol_id = store->groups[g].symbol_id;
    m.symbol_index = store->groups[g].symbol_index;
    return n;
}

inline saved_annot& layer_annot(vector_saved* store, int type, rgb_color color)
{
    EXPECT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                    &store->annotation_capacity));
    saved_annot& a = store->annotations[store->annotation_count++];
    a.annot_id = store->annotation_count;
    a.sheet_id = LAYER_SHEET;
    a.type = type;
    a.color = color;
    a.font = 10;
    a.last = 1;
    return a;
}

// Gives `a` the points `pts`, freeing the ones it had (a fresh slot has none).
inline void layer_points(saved_annot& a, const std::vector<geom_point>& pts)
{
    free(a.points);
    a.points = fixture_points(pts);
    a.point_count = (int)pts.size();
}

// Fills the store of `state` with the fixture sheet.
inline void layer_fill(MeasuringState& state)
{
    vector_saved* store = state.store();
    fixture_add_scale(store, LAYER_SHEET, 100, 1);
    store->scales[0].w = LAYER_W;
    store->scales[0].h = LAYER_H;
    // A count symbol: a solid arrow pointing right with a tinted body.
    ASSERT_EQ(1, util_array_reserve(1, &store->symbols, &store->symbol_capacity));
    symbol_def& sym = store->symbols[store->symbol_count++];
    sym.symbol_id = 5;
    sym.area_count = 2;
    const geom_point body[4] = {{-40, -20}, {10, -20}, {10, 20}, {-40, 20}};
    sym.areas[0].t_flag = 1;
    sym.areas[0].point_count = 4;
    memcpy(sym.areas[0].points, body, sizeof body);
    const geom_point head[3] = {{10, -40}, {50, 0}, {10, 40}};
    sym.areas[1].point_count = 3;
    memcpy(sym.areas[1].points, head, sizeof head);

    const int red = fixture_add_group(store, 1, LAYER_SHEET);
    layer_set_group(store, red, rgb_color{255, 0, 0}, "Slab");
    const int blue = fixture_add_group(store, 2, LAYER_SHEET);
    layer_set_group(store, blue, rgb_color{0, 0, 255}, "Walls");
    const int green = fixture_add_group(store, 3, LAYER_SHEET);
    layer_set_group(store, green, rgb_color{0, 160, 0}, "Footing");
    const int purple = fixture_add_group(store, 4, LAYER_SHEET);
    layer_set_group(store, purple, rgb_color{128, 0, 128}, "Outlets");
    store->groups[purple].symbol_id = 5;
    store->groups[purple].symbol_index = 0;

    // Two squares, the deduction inside the second only.
    layer_add(store, red, MEASURE_TOOL_POLYGON,
              {{20, 20}, {80, 20}, {80, 80}, {20, 80}, END, {100, 20}, {160, 20}, {160, 80},
               {100, 80}, END},
              {}, {{115, 35}, {145, 35}, {145, 65}, {115, 65}, END});
    layer_add(store, red, MEASURE_TOOL_RECTANGLE, {{20, 100}, {80, 140}}, {{40, 110}, {60, 130}});
    layer_add(store, blue, MEASURE_TOOL_RECTANGLE_LINE, {{100, 100}, {160, 140}});
    layer_add(store, blue, MEASURE_TOOL_POLYGON_LINE, {{180, 20}, {240, 30}, {210, 80}, END});
    layer_add(store, blue, MEASURE_TOOL_LINE, {{20, 160}, {100, 190}, {160, 160}, END}, {}, {}, 1);
    const int band = layer_add(store, green, MEASURE_TOOL_LINE, {{20, 220}, {160, 220}, END});
    store->measurements[band].line_width = 0.1; // 10 sheet pixels at 100 DPI, factor 1
    layer_add(store, purple, MEASURE_TOOL_COUNT,
              {{190, 120}, {-1, 90}, {230, 120}, {-2, 1}, {270, 120}, {-1, 0}, {-2, 3}, {190, 160}});

    saved_annot& dim = layer_annot(store, ANNOT_DIM, rgb_color{0, 0, 0});
    layer_points(dim, {{190, 200}, {250, 200}, END});
    util_strncpy(dim.title, "6.0 ft", sizeof dim.title);
    saved_annot& box = layer_annot(store, ANNOT_TEXTBOX, rgb_color{0, 0, 160});
    box.point = geom_point{235, 240};
    box.size = 90;
    box.text = strdup("Check\tthis\vwall");
    saved_annot& cloud = layer_annot(store, ANNOT_CLD_RECT, rgb_color{200, 0, 0});
    layer_points(cloud, {{270, 20}, {380, 70}});
    saved_annot& high = layer_annot(store, ANNOT_HIGH_CIR, rgb_color{255, 200, 0});
    high.point = geom_point{310, 110};
    high.size = 50;

    ASSERT_EQ(1, util_array_reserve(1, &store->legends, &store->legend_capacity));
    sheet_legend& legend = store->legends[store->legend_count++];
    legend = sheet_legend{LAYER_SHEET, 0, 8, 330, 150, 130, 90};
}

// A white raster with the layer of `state` drawn into it.
inline std::vector<unsigned char> layer_render(MeasuringState& state, const sheet_xform& x,
                                               int w = LAYER_W, int h = LAYER_H)
{
    std::vector<unsigned char> rgb((size_t)w * h * 3, 255);
    rasterize__vector_layer(nullptr, LAYER_SHEET, &x, state.v(), false, rgb.data(), w, h,
                            geom_point{0, 0});
    return rgb;
}

inline wxImage layer_image(const std::vector<unsigned char>& rgb, int w, int h)
{
    wxImage image(w, h, false);
    memcpy(image.GetData(), rgb.data(), rgb.size());
    return image;
}

// Compares with the committed tests/data/render/NAME.png: the share of
// pixels that differ by more than a small tolerance in any channel (text
// antialiasing varies with the font build). KD_UPDATE_GOLDEN=1 writes the
// PNG instead, for a person to look at and commit.
inline double layer_golden_difference(const std::vector<unsigned char>& rgb, int w, int h,
                                      const char* name)
{
    const std::string path = std::string(KD_TEST_DATA_DIR) + "/render/" + name + ".png";
    if (getenv("KD_UPDATE_GOLDEN")) {
        layer_image(rgb, w, h).SaveFile(path, wxBITMAP_TYPE_PNG);
        return 0;
    }
    wxImage golden;
    if (!golden.LoadFile(path, wxBITMAP_TYPE_PNG) || golden.GetWidth() != w ||
        golden.GetHeight() != h)
        return 1;
    const unsigned char* g = golden.GetData();
    long differ = 0;
    for (size_t i = 0; i < (size_t)w * h; i++) {
        int most = 0;
        for (int k = 0; k < 3; k++)
            most = std::max(most, std::abs((int)rgb[i * 3 + k] - (int)g[i * 3 + k]));
        if (most > 48)
            differ++;
    }
    return (double)differ / ((double)w * h);
}
