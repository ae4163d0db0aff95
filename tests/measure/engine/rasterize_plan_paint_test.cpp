// The layer's shapes painted through plan rows against the span painter
// they replace: the set painted span by span into a raster drawn at once or
// twice the size (every sheet pixel repeated 2 x 2, then each 2 x 2 block
// averaged down) gives the same pixels, row after row, for random stacks
// of opaque and translucent polygons, holes, and shapes cut by the raster's
// edges; and the plan rows are left empty for the next painting. Bands
// painted on the worker pool give the pixels of one thread.
#include "measure/engine/rasterize_plan_bands.h"
#include "measure/engine/rasterize_plan_paint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The sheet pixels: a grey pattern, so that translucent paint shows what
// it multiplied.
std::vector<unsigned char> sheet(int w, int h)
{
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (size_t i = 0; i < rgb.size(); i++)
        rgb[i] = (unsigned char)(120 + (i * 37) % 136);
    return rgb;
}

// The span painter over a copy of `base` drawn at `u` times its size and
// averaged down.
std::vector<unsigned char> span_painted(const fill_set* set, const std::vector<unsigned char>& base,
                                        int w, int h, int u)
{
    const int rw = w * u, rh = h * u;
    std::vector<unsigned char> big((size_t)rw * rh * 3);
    for (int y = 0; y < rh; y++)
        for (int x = 0; x < rw; x++)
            for (int k = 0; k < 3; k++)
                big[((size_t)y * rw + x) * 3 + k] = base[((size_t)(y / u) * w + x / u) * 3 + k];
    fill_row* row = geom_fill_row_create(rw);
    for (int y = 0; y < rh; y++) {
        geom_fill_row_crossings(set, y, row);
        geom_fill_row_paint(row, big.data() + (size_t)y * rw * 3, false);
    }
    geom_fill_row_destroy(row);
    std::vector<unsigned char> out(base.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int k = 0; k < 3; k++) {
                int sum = u == 1 ? 0 : 2;
                for (int dy = 0; dy < u; dy++)
                    for (int dx = 0; dx < u; dx++)
                        sum += big[((size_t)(y * u + dy) * rw + x * u + dx) * 3 + k];
                out[((size_t)y * w + x) * 3 + k] = (unsigned char)(sum / (u * u));
            }
    return out;
}

TEST(LayerPaintThroughPlan, EqualsTheSpanPainterAtOnceAndTwiceTheSize)
{
    const rgb_color palette[] = {{255, 0, 0}, {0, 0, 255}, {250, 240, 20}, {30, 200, 90}};
    std::mt19937 random(1512);
    for (int u : {1, 2}) {
        // Odd widths, so that a run may end inside an output pixel's pair.
        const int w = 67, h = 23, rw = w * u, rh = h * u;
        fill_row* row = geom_fill_row_create(rw);
        std::vector<uint32_t> plan((size_t)rw * u, 0);
        for (int trial = 0; trial < 300; trial++) {
            fill_set* set = geom_fill_create(nullptr, rw, geom_point{0, 0});
            ASSERT_NE(nullptr, set);
            const int polygon_count = 1 + (int)(random() % 9);
            for (int k = 0; k < polygon_count; k++) {
                std::vector<geom_point> points;
                for (int i = 0, n = 3 + (int)(random() % 6); i < n; i++)
                    points.push_back(geom_point{(int)(random() % (rw + 30)) - 15,
                                                (int)(random() % (rh + 14)) - 7});
                ASSERT_EQ(1, geom_fill_add_polygon(points.data(), (int)points.size(),
                                                   palette[random() % 4], 64, 1 + (int)(random() % 2),
                                                   false, k > 0 && random() % 3 == 0, set));
            }
            const std::vector<unsigned char> base = sheet(w, h);
            std::vector<unsigned char> painted = base;
            rasterize__paint_through_plan(set, u, row, plan.data(), painted.data(), w, h);
            ASSERT_EQ(span_painted(set, base, w, h, u), painted) << "u " << u << ", trial " << trial;
            for (size_t i = 0; i < plan.size(); i++)
                ASSERT_EQ(0u, plan[i]) << "plan word " << i << " left painted, u " << u << ", trial " << trial;
            geom_fill_destroy(set);
        }
        geom_fill_row_destroy(row);
    }
}

} // namespace

TEST(LayerPaintThroughPlan, BandsOnThePoolPaintWhatOneThreadPaints)
{
    // A raster tall enough to be shared among threads, shapes tall and
    // short, joined and not, cut by the raster's edges: the banded painting
    // gives one thread's pixels, and again on the next painting with the
    // rooms it kept.
    const rgb_color palette[] = {{255, 0, 0}, {0, 0, 255}, {250, 240, 20}, {30, 200, 90}};
    std::mt19937 random(1215);
    for (int u : {1, 2}) {
        const int w = 131, h = 157, rw = w * u, rh = h * u;
        fill_row* row = geom_fill_row_create(rw);
        std::vector<uint32_t> plan((size_t)rw * u, 0);
        for (int trial = 0; trial < 12; trial++) {
            fill_set* set = geom_fill_create(nullptr, rw, geom_point{0, 0});
            ASSERT_NE(nullptr, set);
            for (int k = 0, count = 20 + (int)(random() % 200); k < count; k++) {
                std::vector<geom_point> points;
                const int tall = random() % 6 == 0 ? rh : 40;
                const int x = (int)(random() % (rw + 20)) - 10, y = (int)(random() % (rh + 20)) - 10;
                for (int i = 0, n = 3 + (int)(random() % 8); i < n; i++)
                    points.push_back(geom_point{x + (int)(random() % 60) - 30, y + (int)(random() % tall) - tall / 2});
                ASSERT_EQ(1, geom_fill_add_polygon(points.data(), (int)points.size(), palette[random() % 4], 64,
                                                   1 + (int)(random() % 2), false, k > 0 && random() % 4 == 0, set));
            }
            const std::vector<unsigned char> base = sheet(w, h);
            std::vector<unsigned char> one = base;
            rasterize__paint_through_plan(set, u, row, plan.data(), one.data(), w, h);
            for (int again = 0; again < 2; again++) {
                std::vector<unsigned char> banded = base;
                ASSERT_TRUE(rasterize__paint_bands_through_plan(set, u, banded.data(), w, h));
                ASSERT_EQ(one, banded) << "u " << u << ", trial " << trial << ", painting " << again;
            }
            geom_fill_destroy(set);
        }
        geom_fill_row_destroy(row);
    }
}
