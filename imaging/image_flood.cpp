// The colour-replacing flood fill, driven by a first-in first-out queue of
// points, and the four-pass margin marking built on it.
#include "imaging/image_flood.h"

#include <cstdlib>
#include <cstring>

namespace {

// One replacement rule: a pixel that has exactly the colour from is repainted as to.
struct flood_pair {
    rgb_color from;
    rgb_color to;
};

// The queue of points still to visit: taken from `head`, added at `count`.
// Consumed entries are dropped by moving the live ones to the front once
// they are fewer than the consumed ones, so every point is moved a bounded
// number of times.
struct flood_queue {
    // Grown with realloc and freed by image_flood_replace, also after a failed push.
    geom_point* points;
    size_t head;
    size_t count;
    size_t capacity;
};

bool queue_push(flood_queue* queue, int x, int y)
{
    if (queue->count == queue->capacity) {
        // Moving is worth it only when at least half the entries are consumed. In a full queue of
        // 1024 with head at 600, the 424 live points move to the front; with head at 400, the
        // buffer doubles to 2048 instead.
        if (queue->head > 0 && queue->head >= queue->count - queue->head) {
            std::memmove(queue->points, queue->points + queue->head,
                         (queue->count - queue->head) * sizeof(geom_point));
            queue->count -= queue->head;
            queue->head = 0;
        } else {
            size_t capacity = queue->capacity ? queue->capacity * 2 : 1024;
            // On failure the old block stays valid and still belongs to the queue, so the caller
            // can free it as usual.
            void* grown = std::realloc(queue->points, capacity * sizeof(geom_point));
            if (!grown)
                return false;
            queue->points = (geom_point*)grown;
            queue->capacity = capacity;
        }
    }
    queue->points[queue->count++] = {x, y};
    return true;
}

bool same_color(const unsigned char* p, const rgb_color& c)
{
    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
}

// The first pair whose colour the pixel has, or -1.
int matching_pair(const unsigned char* p, const flood_pair* pairs, int pair_count)
{
    // The order of the pairs matters: if two share a colour, the earlier one is applied.
    for (int i = 0; i < pair_count; ++i)
        if (same_color(p, pairs[i].from))
            return i;
    return -1;
}

bool same_rgb(const rgb_color& a, const rgb_color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// True when following replacements from some pair's colour comes back to a
// colour already replaced: such a flood would repaint pixels for ever.
bool pairs_cycle(const flood_pair* pairs, int pair_count)
{
    // Follows the chain of replacements from each pair for at most pair_count steps. With white to
    // blue and blue to white, the chain from the first pair leads to the second and back, so it is
    // a cycle. With white to black and black to red it ends at red, which no pair replaces.
    for (int start = 0; start < pair_count; ++start) {
        rgb_color colour = pairs[start].to;
        for (int step = 0; step < pair_count; ++step) {
            int next = -1;
            // Takes the first match, as matching_pair does, so the chain followed is the one the
            // flood would really take.
            for (int i = 0; i < pair_count && next < 0; ++i)
                if (same_rgb(colour, pairs[i].from))
                    next = i;
            if (next < 0)
                break;
            if (next == start)
                return true;
            colour = pairs[next].to;
        }
    }
    return false;
}

void paint(unsigned char* p, const rgb_color& c)
{
    p[0] = (unsigned char)c.r;
    p[1] = (unsigned char)c.g;
    p[2] = (unsigned char)c.b;
}

}  // namespace

void image_flood_replace(unsigned char* pixels, int width, int height, geom_point seed,
                         rgb_color from, rgb_color to, const rgb_color* from2,
                         const rgb_color* to2, const rgb_color* from3, const rgb_color* to3)
{
    if (!pixels || width < 1 || height < 1 || seed.x < 0 || seed.y < 0 || seed.x >= width ||
        seed.y >= height)
        return;
    flood_pair pairs[3];
    int pair_count = 0;
    pairs[pair_count++] = {from, to};
    // An optional pair counts only when both its pointers are given; half a pair is ignored.
    if (from2 && to2)
        pairs[pair_count++] = {*from2, *to2};
    if (from3 && to3)
        pairs[pair_count++] = {*from3, *to3};
    // A pair that keeps its colour would match the same pixels again and again, so one such pair
    // cancels the whole call.
    for (int i = 0; i < pair_count; ++i)
        if (same_rgb(pairs[i].from, pairs[i].to))
            return;
    if (pairs_cycle(pairs, pair_count))
        return;

    const size_t row_bytes = (size_t)width * 3;
    auto at = [&](int x, int y) { return pixels + row_bytes * y + (size_t)x * 3; };
    int pair = matching_pair(at(seed.x, seed.y), pairs, pair_count);
    if (pair < 0)
        return;
    // Painting is also the visited mark: a painted pixel no longer has the colour that matched. It
    // must therefore happen before the point is queued, or neighbours would queue the same pixel
    // again. If the new colour is itself replaced by another pair, the pixel is visited again, but
    // without cycles that ends after at most three paintings.
    paint(at(seed.x, seed.y), pairs[pair].to);
    flood_queue queue = {nullptr, 0, 0, 0};
    bool ok = queue_push(&queue, seed.x, seed.y);
    static const int step_x[4] = {-1, 1, 0, 0};
    static const int step_y[4] = {0, 0, -1, 1};
    // A failed push ends the loop; the pixels painted so far keep their new colours.
    while (ok && queue.head < queue.count) {
        // Taken as a copy, because a push below may move or reallocate the array.
        const geom_point point = queue.points[queue.head++];
        for (int k = 0; k < 4 && ok; ++k) {
            const int x = point.x + step_x[k], y = point.y + step_y[k];
            // The bounds test has to come before the address is used, since a step left from x = 0
            // would land in the previous row.
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            unsigned char* p = at(x, y);
            int match = matching_pair(p, pairs, pair_count);
            if (match < 0)
                continue;
            paint(p, pairs[match].to);
            ok = queue_push(&queue, x, y);
        }
    }
    std::free(queue.points);
}

void image_flood_fill_margin(unsigned char* pixels, int width, int height)
{
    // Both sides must be at least 2 because the pixels to the right of and below the corner are
    // written without further tests.
    if (!pixels || width < 2 || height < 2)
        return;
    const size_t row_bytes = (size_t)width * 3;
    std::memset(pixels, 255, 6);              // (0, 0) and (1, 0)
    std::memset(pixels + row_bytes, 255, 3);  // (0, 1)
    const rgb_color white = {255, 255, 255}, black = {0, 0, 0}, blue = {0, 0, 255};
    const rgb_color pale_blue = {128, 128, 255}, red = {255, 0, 0}, pale_red = {255, 128, 128};
    const geom_point corner = {0, 0};
    // Pass one turns the outer white blue, which keeps it apart from enclosed white in the later
    // passes. Take a row of margin, line and inner area: white, black, white becomes blue, black,
    // white.
    image_flood_replace(pixels, width, height, corner, white, blue, nullptr, nullptr, nullptr,
                        nullptr);
    // Pass two walks the margin again and now also enters black, so only black joined to the
    // margin turns red. The margin needs a new colour because painting marks visited pixels. The
    // row is now pale blue, red, white.
    image_flood_replace(pixels, width, height, corner, blue, pale_blue, &black, &red, nullptr,
                        nullptr);
    // Pass three crosses the margin and the red lines and reaches the white behind them, which
    // turns black. The margin must not be white yet, or it would be filled too. The row is now
    // blue, pale red, black.
    image_flood_replace(pixels, width, height, corner, pale_blue, blue, &red, &pale_red, &white,
                        &black);
    // Pass four puts the final colours in place of the working ones, and the row ends as white,
    // black, black.
    image_flood_replace(pixels, width, height, corner, blue, white, &pale_red, &black, nullptr,
                        nullptr);
}
