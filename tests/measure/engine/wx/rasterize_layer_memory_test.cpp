// The layer painted through its kept memory must give the pixels of a full
// painting whatever changed since the memory was made: the measurement
// being drawn, a new one, an earlier one edited or removed, colours,
// symbols, zoom, the sheet under the layer, and states the memory must not
// serve (an annotation, a selection).
#include "measure/engine/rasterize_layer.h"
#include "measure/engine/rasterize_layer_memory.h"
#include "measure/model/meas_modify_store.h"
#include "tests/measure/engine/wx/layer_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sched.h>

namespace {

// A sheet of measurements only, overlapping so that tints mix: areas of
// three groups, an outline, a line and counts; the last area is the one
// being drawn.
struct tinted_sheet {
    MeasuringState state;
    sheet_xform xform = layer_xform();
    int w = LAYER_W, h = LAYER_H;
    std::vector<unsigned char> sheet_pixels;

    tinted_sheet()
    {
        vector_saved* store = state.store();
        fixture_add_scale(store, LAYER_SHEET, 100, 1);
        EXPECT_EQ(1, util_array_reserve(1, &store->symbols, &store->symbol_capacity));
        symbol_def& sym = store->symbols[store->symbol_count++];
        sym.symbol_id = 7;
        sym.area_count = 1;
        const geom_point diamond[4] = {{0, -30}, {30, 0}, {0, 30}, {-30, 0}};
        sym.areas[0].point_count = 4;
        memcpy(sym.areas[0].points, diamond, sizeof diamond);
        const rgb_color colors[3] = {{255, 0, 0}, {0, 120, 255}, {40, 160, 0}};
        for (int g = 0; g < 3; g++) {
            fixture_add_group(store, g + 1, LAYER_SHEET);
            layer_set_group(store, g, colors[g], "Slab");
        }
        store->groups[2].symbol_id = 7;
        store->groups[2].symbol_index = 0;
        layer_add(store, 0, MEASURE_TOOL_POLYGON, {{20, 20}, {220, 30}, {200, 200}, {30, 180}, END},
                  {}, {{60, 60}, {120, 60}, {90, 120}, END});
        layer_add(store, 1, MEASURE_TOOL_RECTANGLE, {{100, 80}, {300, 260}}, {{150, 150}, {190, 190}});
        layer_add(store, 1, MEASURE_TOOL_POLYGON_LINE, {{40, 250}, {380, 40}, {360, 280}, END});
        layer_add(store, 0, MEASURE_TOOL_LINE, {{10, 290}, {390, 10}, END}, {}, {}, 4);
        layer_add(store, 2, MEASURE_TOOL_COUNT, {{120, 120}, {250, 90}, {330, 220}});
        layer_add(store, 2, MEASURE_TOOL_POLYGON, {{150, 40}, {350, 60}, {260, 240}, END});
        store->in_progress = store->measure_count - 1;
        state.v()->measuring = 1; // the grid's handle is drawn at the sheet's corner
        use_size(LAYER_W, LAYER_H);
    }

    // A raster of w x h with the zoom that shows the sheet in it, over
    // grey sheet pixels with stripes (tints multiply them).
    void use_size(int width, int height)
    {
        w = width, h = height;
        xform.zoom = (double)width / LAYER_W;
        sheet_pixels.assign((size_t)w * h * 3, 230);
        for (int y = 0; y < h; y++)
            for (int x = (y / 7) % 5; x < w; x += 5)
                sheet_pixels[((size_t)y * w + x) * 3 + 1] = 90;
    }

    // The layer over the sheet pixels; `fresh` forgets the memory first
    // (the full painting the kept one must equal).
    std::vector<unsigned char> render(bool fresh)
    {
        if (fresh)
            layer_memory__forget(layer_memory__get());
        std::vector<unsigned char> rgb = sheet_pixels;
        rasterize__vector_layer(nullptr, LAYER_SHEET, &xform, state.v(), false, rgb.data(), w, h,
                                geom_point{0, 0});
        return rgb;
    }

    saved_measure& last() { return state.record(state.store()->measure_count - 1); }
};

struct change {
    const char* what;
    std::function<void(tinted_sheet&)> make;
};

select_pair selected[1] = {{0, 0}};

// Closes one more shape of the area being drawn (its points end with the
// marker of the last shape closed) and paints through the memory.
void close_shape(tinted_sheet& t, std::initializer_list<geom_point> corners)
{
    for (geom_point p : corners)
        meas_modify__append_point(&t.last(), p);
    meas_modify__append_point(&t.last(), END);
    t.render(false);
}

// An area of several shapes drawn shape after shape: each closed shape's
// fill comes before the outlines of all, so the earlier fills are kept
// apart from the plan and later paintings start from them.
void draw_three_shapes(tinted_sheet& t)
{
    close_shape(t, {{40, 200}, {120, 210}, {80, 280}});
    close_shape(t, {{200, 150}, {300, 160}, {250, 270}});
    close_shape(t, {{300, 20}, {390, 30}, {330, 120}});
}

// A wall (a line with a width) drawn click by click after the area is
// finished: each click puts the new segment's band before the outlines, so
// the earlier bands are kept apart from the plan. A band reaches well past
// the thin outline along its middle: where a kept band stood, only the
// memory of it tells that the result holds its paint.
void draw_wall(tinted_sheet& t)
{
    vector_saved* store = t.state.store();
    store->in_progress = -1;
    t.render(false);
    layer_add(store, 1, MEASURE_TOOL_LINE, {{70, 60}, {70, 200}});
    t.last().line_width = 0.24;
    store->in_progress = store->measure_count - 1;
    t.render(false);
    for (geom_point p : {geom_point{330, 210}, geom_point{350, 60}, geom_point{200, 40}}) {
        meas_modify__append_point(&t.last(), p);
        t.render(false);
    }
    EXPECT_GT(layer_memory__get()->more_count, 0); // else the bands are not what is tested
}

const change changes[] = {
    {"nothing", [](tinted_sheet&) {}},
    {"a corner added to the area being drawn",
     [](tinted_sheet& t) {
         saved_measure& m = t.last();
         m.point_count--; // before its end marker
         meas_modify__append_point(&m, geom_point{60, 270});
         meas_modify__append_point(&m, END);
     }},
    {"the area being drawn moved in place",
     [](tinted_sheet& t) {
         for (int i = 0; i < t.last().point_count - 1; i++)
             t.last().points[i].y += 25;
     }},
    {"the area being drawn dropped",
     [](tinted_sheet& t) {
         meas_modify__remove_measure(t.state.store(), t.state.store()->measure_count - 1);
     }},
    {"the area finished, the next one started over it",
     [](tinted_sheet& t) {
         vector_saved* store = t.state.store();
         store->in_progress = -1;
         t.render(false); // the finished area goes into the kept plan
         layer_add(store, 0, MEASURE_TOOL_POLYGON, {{120, 10}, {390, 150}, {140, 280}, END});
         store->in_progress = store->measure_count - 1;
         t.render(false);
         t.last().points[0].x += 30;
     }},
    {"the area finished, then edited",
     [](tinted_sheet& t) {
         t.state.store()->in_progress = -1;
         t.render(false);
         t.last().points[0].y += 50;
     }},
    {"a new area over the others",
     [](tinted_sheet& t) {
         layer_add(t.state.store(), 1, MEASURE_TOOL_POLYGON,
                   {{10, 100}, {390, 120}, {200, 290}, END});
     }},
    {"an earlier area's corner moved",
     [](tinted_sheet& t) { t.state.record(0).points[1].x += 40; }},
    {"an earlier measurement removed",
     [](tinted_sheet& t) { meas_modify__remove_measure(t.state.store(), 1); }},
    {"a group's new colour on its measurements",
     [](tinted_sheet& t) {
         for (int i = 0; i < t.state.store()->measure_count; i++)
             if (t.state.record(i).group_id == 2)
                 t.state.record(i).color = rgb_color{250, 200, 0};
     }},
    {"the count symbol edited", [](tinted_sheet& t) { t.state.store()->symbols[0].areas[0].points[1].x = 45; }},
    {"a zoom step", [](tinted_sheet& t) { t.xform.zoom *= 1.125; }},
    {"the sheet pixels under the layer",
     [](tinted_sheet& t) {
         for (size_t i = 0; i < t.sheet_pixels.size() / 2; i += 3)
             t.sheet_pixels[i] = 40;
     }},
    {"an annotation added",
     [](tinted_sheet& t) {
         saved_annot& a = layer_annot(t.state.store(), ANNOT_HIGH_POLY, rgb_color{0, 200, 200});
         layer_points(a, {{100, 100}, {300, 100}, {300, 200}, {100, 200}, END});
     }},
    {"a selection shown",
     [](tinted_sheet& t) {
         vector* v = t.state.v();
         v->select_group_index = 0;
         v->select_pairs = selected;
         v->select_count = 1;
     }},
    {"shapes closed one after another in the area being drawn, then a fourth",
     [](tinted_sheet& t) {
         draw_three_shapes(t);
         meas_modify__append_point(&t.last(), geom_point{10, 10});
         meas_modify__append_point(&t.last(), geom_point{60, 15});
     }},
    {"shapes closed one after another, then the first one's corner moved",
     [](tinted_sheet& t) {
         draw_three_shapes(t);
         t.last().points[0].x += 60;
     }},
    {"shapes closed one after another, then the area finished",
     [](tinted_sheet& t) {
         draw_three_shapes(t);
         t.state.store()->in_progress = -1;
     }},
    {"a wall drawn click by click, then its first corner moved",
     [](tinted_sheet& t) {
         draw_wall(t);
         t.last().points[0].x += 80;
     }},
    {"a wall drawn click by click, then its width cleared",
     [](tinted_sheet& t) {
         draw_wall(t);
         t.last().line_width = 0;
     }},
    {"a wall drawn click by click, then its last two clicks undone",
     [](tinted_sheet& t) {
         draw_wall(t);
         t.last().point_count -= 2;
     }},
};

// Paints twice (the memory made, then used unchanged), makes the change,
// and compares the painting through the memory with a full one. `setup`
// readies the sheet before the first painting.
void expect_kept_equals_full(int w, int h, const change& c,
                             const std::function<void(tinted_sheet&)>& setup = nullptr)
{
    SCOPED_TRACE(testing::Message() << c.what << " at " << w << " x " << h);
    tinted_sheet t;
    t.use_size(w, h);
    if (setup)
        setup(t);
    const auto first = t.render(true);
    EXPECT_TRUE(first == t.render(false));
    c.make(t);
    const auto kept = t.render(false);
    const auto full = t.render(true);
    ASSERT_EQ(full.size(), kept.size());
    size_t differing = 0;
    for (size_t i = 0; i < full.size(); i++)
        differing += full[i] != kept[i];
    EXPECT_EQ(0u, differing);
    // A second change on top of the first: the memory goes on serving.
    t.last().color = rgb_color{90, 0, 90};
    const auto kept_again = t.render(false);
    EXPECT_TRUE(kept_again == t.render(true));
    t.state.v()->select_pairs = nullptr;
    t.state.v()->select_count = 0;
}

} // namespace

TEST(MeasurementLayerMemory, KeptPaintingEqualsAFullOneAfterEveryChange)
{
    for (const change& c : changes)
        expect_kept_equals_full(LAYER_W, LAYER_H, c); // drawn at twice the size
}

TEST(MeasurementLayerMemory, KeptPaintingEqualsAFullOneAboveTheSupersamplingLimit)
{
    ASSERT_FALSE(rasterize__use_super(2400, 2100, false));
    for (int k : {1, 3, 4, 6, 8, 15, 16, 18, 19, 20})
        expect_kept_equals_full(2400, 2100, changes[k]);
}

TEST(MeasurementLayerMemory, WhileMeasuringTheGridHandleIsPaintedOverTheKeptLayer)
{
    // The grid's handle is drawn over every measurement while measuring:
    // painted again with the tail, where it is now and where it was.
    auto measuring = [](tinted_sheet& t) { t.state.v()->grid_origin = geom_point{150, 120}; };
    expect_kept_equals_full(LAYER_W, LAYER_H, changes[1], measuring);
    expect_kept_equals_full(LAYER_W, LAYER_H,
                            {"the handle moved", [](tinted_sheet& t) { t.state.v()->grid_origin = {60, 200}; }},
                            measuring);
}

TEST(MeasurementLayerMemory, KeptOnlyWhileMeasuring)
{
    tinted_sheet t;
    t.state.v()->measuring = 0;
    t.render(true);
    EXPECT_FALSE(layer_memory__get()->valid);
}

TEST(MeasurementLayerMemory, TheAreaBeingDrawnIsTheTailPaintedAgain)
{
    // Every click on an area changes only the measurement being drawn: it
    // is what a painting through the memory rasterizes, the rest is kept.
    // Once finished it joins the kept rest, and a new one is the tail.
    tinted_sheet t;
    t.render(true);
    const layer_memory* m = layer_memory__get();
    ASSERT_TRUE(m->valid);
    EXPECT_EQ(t.state.store()->measure_count - 1, m->split);
    t.state.store()->in_progress = -1;
    t.render(false);
    EXPECT_TRUE(m->valid);
    EXPECT_EQ(t.state.store()->measure_count, m->split);
}

TEST(MeasurementLayerMemory, ClosedShapesOfTheAreaBeingDrawnAreNotPaintedAgain)
{
    // Closing a shape puts its fill before the outlines of the shapes
    // closed earlier: from then on the fills before it stand, and a
    // painting starts from them instead of filling every shape again.
    tinted_sheet t;
    t.render(true);
    const layer_memory* m = layer_memory__get();
    draw_three_shapes(t);
    EXPECT_GT(m->more_count, 0);
    EXPECT_TRUE(t.render(false) == t.render(true));
}

TEST(MeasurementLayerMemory, ClicksOnTheNextShapeKeepTheClosedFillsOnly)
{
    // Each click changes the last polygons of the shape being drawn, and
    // closing it puts its fill before the outlines: once a close has shown
    // that, the clicks keep no more than the closed fills, and the next
    // close starts from them.
    tinted_sheet t;
    t.render(true);
    const layer_memory* m = layer_memory__get();
    draw_three_shapes(t);
    int fills = 0;
    for (int shape = 0; shape < 2; shape++) {
        for (geom_point p : {geom_point{20, 40}, geom_point{90, 20}, geom_point{120, 70}}) {
            meas_modify__append_point(&t.last(), geom_point{p.x + 150 * shape, p.y});
            t.render(false);
        }
        fills = m->more_count;
        meas_modify__append_point(&t.last(), END);
        t.render(false);
    }
    EXPECT_GT(fills, 0);
    EXPECT_LE(fills, 4); // the three shapes and the first drawn by clicks
    EXPECT_GE(m->more_count, fills);
    EXPECT_TRUE(t.render(false) == t.render(true));
}

TEST(MeasurementLayerMemory, APaintingOverTheSheetIntoAFreshRasterWritesEveryPixel)
{
    // The canvas paints the layer over the kept sheet pixels into a raster
    // of its own whose bytes are anything: a painting through the memory
    // never copies the sheet there first, so every pixel must come from it.
    for (int k : {0, 1, 16, 17}) {
        SCOPED_TRACE(changes[k].what);
        tinted_sheet t;
        t.render(true);
        changes[k].make(t);
        t.render(false);
        meas_modify__append_point(&t.last(), geom_point{70, 240});
        std::vector<unsigned char> fresh(t.sheet_pixels.size(), 0x5a);
        rasterize__vector_layer_over(nullptr, LAYER_SHEET, &t.xform, t.state.v(), false,
                                     t.sheet_pixels.data(), fresh.data(), t.w, t.h, geom_point{0, 0});
        EXPECT_TRUE(layer_memory__get()->valid);
        EXPECT_TRUE(fresh == t.render(true));
    }
}

namespace {

// This thread (and the pool's size) held to one core while it lives.
struct one_core {
    cpu_set_t saved;
    one_core()
    {
        sched_getaffinity(0, sizeof saved, &saved);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        EXPECT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    }
    ~one_core() { sched_setaffinity(0, sizeof saved, &saved); }
};

} // namespace

namespace {

// Thousands of measurements, enough for a busy sheet's gathering in parts
// on the pool: areas with deduction holes (the joined polygons must stay
// within their part), lines, counts, some on another sheet.
void add_busy_measurements(vector_saved* store)
{
    for (int i = 0; i < 3600; i++) {
        const int x = (i * 37) % 360, y = (i * 53) % 260, g = i % 3;
        switch (i % 4) {
        case 0:
            layer_add(store, g, MEASURE_TOOL_POLYGON, {{x, y}, {x + 40, y + 5}, {x + 30, y + 38}, END},
                      {}, {{x + 10, y + 10}, {x + 25, y + 12}, {x + 20, y + 25}, END});
            break;
        case 1: layer_add(store, g, MEASURE_TOOL_RECTANGLE, {{x, y}, {x + 30, y + 20}}, {{x + 5, y + 5}, {x + 12, y + 12}}); break;
        case 2: layer_add(store, g, MEASURE_TOOL_LINE, {{x, y}, {x + 35, y + 30}, END}, {}, {}, 2); break;
        default: layer_add(store, 2, MEASURE_TOOL_COUNT, {{x, y}, {x + 20, y + 10}}); break;
        }
        if (i % 50 == 0)
            store->measurements[store->measure_count - 1].sheet_id = LAYER_SHEET + 1;
    }
}

} // namespace

TEST(LayerMemory, ABusySheetGatheredInPartsPaintsWhatOneThreadGathers)
{
    // Thousands of measurements, as a busy sheet's are gathered in parts on
    // the pool and put together in order: areas with deduction holes (the
    // joined polygons must stay within their part), lines, counts, some on
    // another sheet. Painted whole, and through the kept memory while one
    // is drawn (its split falls inside a part), the pixels equal those of
    // the one thread that gathers them all in order.
    tinted_sheet t;
    vector_saved* store = t.state.store();
    add_busy_measurements(store);
    store->in_progress = 1234;
    std::vector<unsigned char> whole, kept, kept_again;
    {
        one_core alone;
        whole = t.render(true);
    }
    kept = t.render(true);
    kept_again = t.render(false);
    EXPECT_TRUE(whole == kept);
    EXPECT_TRUE(whole == kept_again);
}

TEST(LayerMemory, ABusySheetNotMeasuredPaintsItsPartsApartAsOneThreadGathers)
{
    // Without the kept memory the parts gathered on the pool are painted
    // one after another, not put together into one set first: the pixels
    // still equal those of the one thread that gathers them all in order.
    tinted_sheet t;
    add_busy_measurements(t.state.store());
    t.state.v()->measuring = 0;
    std::vector<unsigned char> alone;
    {
        one_core one;
        alone = t.render(true);
    }
    EXPECT_TRUE(alone == t.render(true));
    EXPECT_TRUE(alone != t.sheet_pixels);
}
