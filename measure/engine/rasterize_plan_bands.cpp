// The banded painting: rows and plan rows per thread of the pool, and the
// bands handed out to them.
#include "measure/engine/rasterize_plan_bands.h"

#include "core/util_work_pool.h"
#include "measure/engine/rasterize_plan_paint.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>

namespace {

// Output rows per band: small enough that a sheet's busy and empty parts
// spread over the threads, large enough that handing one out costs little.
// Doubled, they are one band of the fill set's row index, whose polygons
// are then visited once for all of the band's drawing rows.
const int k_band_rows = 16;

// Below this many output rows one thread paints the whole raster.
const int k_least_rows_to_share = 64;

// One thread's working room: the drawing rows of a band and their plan
// rows, all 0 between bands.
struct band_room {
    fill_rows* rows = nullptr;
    uint32_t* plan = nullptr;
    size_t plan_words = 0;
    ~band_room()
    {
        geom_fill_rows_destroy(rows);
        free(plan);
    }
};

// The rooms of the threads painting for this thread, kept between paintings.
band_room* kept_rooms()
{
    static thread_local band_room rooms[UTIL_WORK_POOL_MAX];
    return rooms;
}

// `row_count` rows `width` wide and `words` zeroed plan words in `room`;
// false when memory ran out.
bool ready_room(band_room& room, int width, int row_count, size_t words)
{
    if (!room.rows || room.rows->width != width || room.rows->row_count != row_count) {
        geom_fill_rows_destroy(room.rows);
        room.rows = geom_fill_rows_create(width, row_count);
        if (!room.rows)
            return false;
    }
    if (room.plan_words < words) {
        free(room.plan);
        room.plan = static_cast<uint32_t*>(calloc(words, sizeof(uint32_t)));
        room.plan_words = room.plan ? words : 0;
    }
    return room.plan != nullptr;
}

// A band whose plan rows are painted ahead, and its drawing rows' reaches.
struct ahead_room {
    uint32_t* plan = nullptr;
    size_t plan_words = 0;
    bool dirty = false; // holds paint of a painting left unfinished
    int band = -1;      // the band painted; -1: none
    int left[RASTERIZE_MOST_PASS_ROWS];
    int right[RASTERIZE_MOST_PASS_ROWS];
    ~ahead_room() { free(plan); }
};

} // namespace

struct plan_ahead {
    int u, w, h, count;
    band_room* rooms; // the working rooms of the painting thread's pool
    ahead_room bands[RASTERIZE_MOST_AHEAD];
};

namespace {

// The bands of a raster `h` output rows tall.
int band_count(int h)
{
    return (h + k_band_rows - 1) / k_band_rows;
}

// The plan words of a band's drawing rows, `w` output pixels wide.
size_t band_words(int u, int w)
{
    return (size_t)w * u * k_band_rows * u;
}

// The most bands handed out busiest first; a taller raster's go in order.
const int k_most_ordered_bands = 1024;

struct band_job {
    fill_sets sets;
    int u;
    const unsigned char* sheet;
    unsigned char* rgb;
    int w, h;
    band_room* rooms;
    const int* order; // the band of each part
    plan_ahead* ahead;
    int ahead_sets;   // the sets the bands ahead were painted by
    int ahead_of[k_most_ordered_bands]; // the room ahead of each band, or -1
};

// How many polygons the painting of band `band` visits, as the index of
// each set tells it: the band's drawing rows' index bands and the tall list.
long long band_polygons(fill_sets sets, int u, int band, int h)
{
    const int y0 = band * k_band_rows * u;
    const int y1 = (band * k_band_rows + k_band_rows < h ? band * k_band_rows + k_band_rows : h) * u - 1;
    long long polygons = 0;
    for (int k = 0; k < sets.count; k++) {
        const fill_set* set = sets.items[k];
        if (set->unindexed) {
            polygons += set->polygon_count;
            continue;
        }
        polygons += set->tall.count;
        for (int b = y0 / GEOM_FILL_BAND_ROWS; b <= y1 / GEOM_FILL_BAND_ROWS && b < set->band_count; b++)
            polygons += set->bands[b].count;
    }
    return polygons;
}

// The bands busiest first, so that those handed out last are short and the
// threads finish together instead of waiting for one busy band at the end.
void busiest_first(fill_sets sets, int u, int h, int bands, int* order)
{
    long long polygons[k_most_ordered_bands];
    for (int b = 0; b < bands; b++) {
        order[b] = b;
        polygons[b] = band_polygons(sets, u, b, h);
    }
    std::stable_sort(order, order + bands, [&](int a, int b) { return polygons[a] > polygons[b]; });
}

void paint_band(void* context, int part, int worker)
{
    const band_job& job = *static_cast<const band_job*>(context);
    const int band = job.order ? job.order[part] : part;
    const int y0 = band * k_band_rows;
    const int y1 = y0 + k_band_rows < job.h ? y0 + k_band_rows : job.h;
    band_room& room = job.rooms[worker];
    if (job.sheet != job.rgb) {
        const size_t row_bytes = (size_t)job.w * 3;
        memcpy(job.rgb + (size_t)y0 * row_bytes, job.sheet + (size_t)y0 * row_bytes, (size_t)(y1 - y0) * row_bytes);
    }
    const int k = job.ahead ? job.ahead_of[band] : -1;
    if (k < 0) {
        rasterize__paint_band_through_plan(job.sets, job.u, room.rows, room.plan, job.rgb, job.w, y0, y1);
        return;
    }
    // Painted ahead by the first sets: the rest painted over, then composed.
    ahead_room& ahead = job.ahead->bands[k];
    const fill_sets rest{job.sets.items + job.ahead_sets, job.sets.count - job.ahead_sets};
    rasterize__paint_band_plan(rest, job.u, room.rows, ahead.plan, job.w, y0, y1, ahead.left, ahead.right);
    rasterize__compose_band(ahead.plan, job.u, job.w, job.rgb, y0, y1, ahead.left, ahead.right);
    ahead.dirty = false;
    ahead.band = -1;
}

} // namespace

bool rasterize__paint_bands_through_plan(const fill_set* set, int u, unsigned char* rgb, int w, int h)
{
    return rasterize__paint_sets_over(fill_sets{&set, 1}, u, rgb, rgb, w, h);
}

bool rasterize__paint_sets_over(fill_sets sets, int u, const unsigned char* sheet, unsigned char* rgb,
                                int w, int h)
{
    return rasterize__paint_sets_over_ahead(sets, 0, nullptr, u, sheet, rgb, w, h);
}

plan_ahead* rasterize__plan_ahead(int u, int w, int h, int count)
{
    static thread_local plan_ahead kept{};
    plan_ahead* ahead = &kept;
    const int bands = band_count(h);
    const int workers = util_work_pool_size();
    if (u < 1 || u > 2 || w < 1 || h < k_least_rows_to_share || workers < 2 || bands > k_most_ordered_bands)
        return nullptr;
    count = count < RASTERIZE_MOST_AHEAD ? count : RASTERIZE_MOST_AHEAD;
    count = count < bands ? count : bands;
    const size_t words = band_words(u, w);
    ahead->rooms = kept_rooms();
    for (int i = 0; i < workers; i++)
        if (!ready_room(ahead->rooms[i], w * u, k_band_rows * u, words))
            return nullptr;
    for (int k = 0; k < count; k++) {
        ahead_room& room = ahead->bands[k];
        room.band = -1;
        if (room.plan_words < words) {
            free(room.plan);
            room.plan = static_cast<uint32_t*>(calloc(words, sizeof(uint32_t)));
            room.plan_words = room.plan ? words : 0;
            room.dirty = false;
            if (!room.plan)
                return nullptr;
        }
    }
    ahead->u = u;
    ahead->w = w;
    ahead->h = h;
    ahead->count = count;
    return ahead;
}

void rasterize__paint_ahead(plan_ahead* ahead, fill_sets sets, int k, int worker)
{
    if (!ahead || k >= ahead->count)
        return;
    int order[k_most_ordered_bands];
    busiest_first(sets, ahead->u, ahead->h, band_count(ahead->h), order);
    ahead_room& room = ahead->bands[k];
    const int u = ahead->u;
    if (room.dirty)
        memset(room.plan, 0, band_words(u, ahead->w) * sizeof(uint32_t));
    room.dirty = true;
    const int y0 = order[k] * k_band_rows;
    const int y1 = y0 + k_band_rows < ahead->h ? y0 + k_band_rows : ahead->h;
    for (int r = 0; r < (y1 - y0) * u; r++)
        room.left[r] = INT_MAX, room.right[r] = INT_MIN;
    rasterize__paint_band_plan(sets, u, ahead->rooms[worker].rows, room.plan, ahead->w, y0, y1, room.left,
                               room.right);
    room.band = order[k];
}

bool rasterize__paint_sets_over_ahead(fill_sets sets, int ahead_sets, plan_ahead* ahead, int u,
                                      const unsigned char* sheet, unsigned char* rgb, int w, int h)
{
    long long polygons = 0;
    for (int k = 0; k < sets.count; k++)
        polygons += sets.items[k]->polygon_count;
    band_room* rooms = kept_rooms();
    int workers = h >= k_least_rows_to_share && polygons > 0 ? util_work_pool_size() : 1;
    for (int i = 0; i < workers; i++) {
        if (!ready_room(rooms[i], w * u, k_band_rows * u, band_words(u, w))) {
            workers = i;
            break;
        }
    }
    if (workers == 0) {
        if (sheet != rgb)
            memcpy(rgb, sheet, (size_t)w * h * 3);
        return false;
    }
    const int bands = band_count(h);
    if (ahead && (ahead->u != u || ahead->w != w || ahead->h != h))
        ahead = nullptr;
    band_job job{sets, u, sheet, rgb, w, h, rooms, nullptr, ahead, ahead_sets, {}};
    if (ahead) {
        for (int b = 0; b < bands; b++)
            job.ahead_of[b] = -1;
        for (int k = 0; k < ahead->count; k++)
            if (ahead->bands[k].band >= 0)
                job.ahead_of[ahead->bands[k].band] = k;
    }
    int order[k_most_ordered_bands];
    if (workers > 1 && bands <= k_most_ordered_bands) {
        busiest_first(sets, u, h, bands, order);
        // The bands painted ahead go last: little is left of them to paint.
        if (ahead)
            std::stable_partition(order, order + bands, [&](int b) { return job.ahead_of[b] < 0; });
        job.order = order;
    }
    util_work_pool_run(bands, workers, paint_band, &job);
    return true;
}
