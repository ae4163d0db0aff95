// A group's raw totals from its measurements, and the recalculation of its
// items from them.
#include "measure/model/item_calc_group.h"

#include "core/item_formula.h"
#include "core/util_string.h"
#include "core/util_work_pool.h"
#include "measure/model/meas_file_group_index.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// The amounts of one measurement in the units of its scale: `s` units per
// inch of a sheet of `dpi` pixels per inch.
// (A measurement's copy or its stored record: both carry these fields.)
// Without a DPI or a scale (a sheet with no scale, a damaged file's "dpi=0")
// the amounts would not be numbers, and infinite quantities would be
// written back to the file: they count as nothing.
template <class Measure>
static bool has_amounts(const Measure& m, int dpi)
{
    return dpi > 0 && m.scale > 0;
}

template <class Measure>
static double length_of(const Measure& m, int dpi)
{
    if (!has_amounts(m, dpi)) return 0;
    return (m.length + m.perimeter) / dpi * m.scale;
}

template <class Measure>
static double area_of(const Measure& m, int dpi)
{
    if (!has_amounts(m, dpi)) return 0;
    const double pixels_per_unit = dpi / m.scale;
    double area = m.area / (pixels_per_unit * pixels_per_unit);
    if (m.length != 0 && m.line_width != 0) area += ((m.length / dpi) * m.scale) * m.line_width;
    return area;
}

void item_calc_items_share(measure_item* items, int count, const measure* m, int dpi)
{
    if (!items || !m) return;
    for (int i = 0; i < count; i++) {
        double part;
        switch (items[i].raw_kind) {
        case UNIT_KIND_AREA: part = area_of(*m, dpi); break;
        case UNIT_KIND_LENGTH: part = length_of(*m, dpi); break;
        case UNIT_KIND_COUNT: part = m->count_points; break;
        case UNIT_KIND_AREA_COUNT: part = m->area_shapes; break;
        case UNIT_KIND_LENGTH_COUNT: part = m->line_shapes; break;
        default: continue;
        }
        item_calc_item_share(&items[i], items[i].raw_quantity, part);
    }
}

// The dpi of the scale of group n's sheet; -1 when it has none.
static int group_dpi(const vector_saved* store, int n)
{
    int dpi = -1;
    vector_saved__scale_dpi(store, vector_saved__group_sheet_id(store, n), &dpi, nullptr, nullptr);
    return dpi;
}

static void start_totals(group_totals* totals, const measure_group& group)
{
    memset(totals, 0, sizeof *totals);
    util_strncpy(totals->units, group.units, VS_UNITS_SIZE);
}

// Indices into the store's measurements or items, in store order.
struct index_list {
    const int* at;
    int count;
};

static index_list list_of(const std::vector<int>& indices)
{
    return {indices.data(), (int)indices.size()};
}

// The indices of the measurements of `group_id`, in store order. The
// records are read in place: the status bar asks on every click, and a
// busy sheet's scan is bound by the loads, which a call per record would
// keep from overlapping.
static std::vector<int> measures_of_group(const vector_saved* store, int group_id)
{
    std::vector<int> indices;
    const int measure_count = vector_saved__measure_count(store);
    const saved_measure* records = measure_count > 0 ? store->measurements : nullptr;
    for (int i = 0; records && i < measure_count; i++)
        if (records[i].group_id == group_id)
            indices.push_back(i);
    return indices;
}

// Whether a shape of measurement i has a share in `item_id`: the first
// share of the item in a shape's list (as vector_saved__shape_share finds
// it) above 0. The lists are read in place: a count's every point is a
// shape, and this is asked for each item of its group.
static bool has_share_in(const vector_saved* store, int i, int item_id)
{
    const saved_measure& record = store->measurements[i];
    if (!record.shape_shares) return false;
    for (int s = 0; s < record.shape_count; s++) {
        const shape_shares& list = record.shape_shares[s];
        for (int k = 0; k < list.share_count; k++)
            if (list.shares[k].item_id == item_id) {
                if (list.shares[k].percent > 0) return true;
                break;
            }
    }
    return false;
}

// The amounts of a measurement counted at nothing: the fields of
// `measure` that add_amounts reads, all zero but its scale and line width.
struct unshared_amounts {
    double length;
    double perimeter;
    double area;
    double scale;
    double line_width;
    double share_count;
    int area_shapes;
    int line_shapes;
};

// Adds the amounts of one measurement to the totals.
template <class Measure>
static void add_amounts(group_totals* totals, const Measure& m, int dpi)
{
    totals->length += length_of(m, dpi);
    totals->area += area_of(m, dpi);
    totals->area_shapes += m.area_shapes;
    totals->line_shapes += m.line_shapes;
}

// What a measurement adds to the totals of an item it has no share in:
// its amounts counted at nothing, worked out once for all the items of its
// group (they depend on its scale, line width and sheet alone).
struct unshared_sums {
    double length;
    double area;
};

static unshared_sums unshared_sums_of(const saved_measure& record, int dpi)
{
    unshared_amounts m = {};
    m.scale = record.scale;
    m.line_width = record.line_width;
    return {length_of(m, dpi), area_of(m, dpi)};
}

// Adds measurement i to the totals of `item_id`, each shape counted with
// its share in that item; `unshared` is what it adds without a share
// (unshared_sums_of). False when its share could not be worked out.
static bool add_item_amounts(const vector_saved* store, int i, int item_id, int dpi,
                             const unshared_sums& unshared, group_totals* totals)
{
    if (!has_share_in(store, i, item_id)) {
        // A measurement without a share in the item adds its amounts at
        // nothing (its weighted count adds nothing), and needs no copy
        // (nor a whole zeroed one).
        totals->length += unshared.length;
        totals->area += unshared.area;
        return true;
    }
    measure m = {};
    const bool ok = vector_saved__get_measure_copy(store, i, &m)
        && vector_saved__measure_quantity_for_item(store, item_id, i, &m);
    vector_saved__free_measure_copy(&m);
    if (!ok) return false;
    totals->weighted_count += m.share_count;
    add_amounts(totals, m, dpi);
    return true;
}

// The totals of one item of a group, counting each shape with its share.
struct item_totals {
    int item_id;
    group_totals* totals;
};

// Group n's totals over the measurements `indices` (those of the group):
// of the whole group into *whole (when given), and those of each of the
// `item_count` items of `items`. All are summed in one pass, so that a
// large group's records, which lie far apart, are fetched once; each sum
// still adds the measurements in store order. The number of measurements,
// or -1 when a measurement or the group cannot be read (the totals are
// partial then and must not be used).
static int totals_over(const vector_saved* store, int n, group_totals* whole,
                       const item_totals* items, int item_count, index_list indices)
{
    const int dpi = group_dpi(store, n);
    if (!store || n < 0 || n >= store->group_count) return -1;
    if (whole) start_totals(whole, store->groups[n]);
    for (int t = 0; t < item_count; t++) start_totals(items[t].totals, store->groups[n]);
    const bool summing = whole || item_count > 0;
    int count = 0;
    for (int k = 0; k < indices.count; k++) {
        const int i = indices.at[k];
        count++;
        if (!summing) continue;
        if (i < 0 || i >= store->measure_count) return -1;
        if (whole) {
            // The stored sums are read in place.
            const saved_measure& record = store->measurements[i];
            whole->count_points += record.count_points;
            add_amounts(whole, record, dpi);
        }
        if (item_count == 0) continue;
        const unshared_sums unshared = unshared_sums_of(store->measurements[i], dpi);
        for (int t = 0; t < item_count; t++)
            if (!add_item_amounts(store, i, items[t].item_id, dpi, unshared, items[t].totals))
                return -1;
    }
    if (whole) whole->measure_count = count;
    for (int t = 0; t < item_count; t++) items[t].totals->measure_count = count;
    return count;
}

int item_calc_group_totals(const vector_saved* store, int n, group_totals* totals)
{
    const std::vector<int> indices = measures_of_group(store, vector_saved__group_id(store, n));
    const int count = totals_over(store, n, totals, nullptr, 0, list_of(indices));
    return count < 0 ? 0 : count;
}

int item_calc_item_totals(const vector_saved* store, int n, int item_id, group_totals* totals)
{
    if (!totals) return 0;
    const std::vector<int> indices = measures_of_group(store, vector_saved__group_id(store, n));
    const item_totals item = {item_id, totals};
    const int count = totals_over(store, n, nullptr, &item, 1, list_of(indices));
    return count < 0 ? 0 : count;
}

// The indexes of the items of group `group_id`, in store order.
static std::vector<int> items_of_group(const vector_saved* store, int group_id)
{
    std::vector<int> items;
    const int item_count = vector_saved__item_count(store);
    for (int i = 0; i < item_count; i++)
        if (vector_saved__item_group_id(store, i) == group_id) items.push_back(i);
    return items;
}

// Sets an item's raw quantity and selected raw quantity from the whole
// group's totals and its own share of them, by its kind.
static void apply_totals(measure_item* item, const group_totals& whole, const group_totals& share)
{
    switch (item->raw_kind) {
    case UNIT_KIND_AREA:
        item->raw_quantity = whole.area;
        item->selected_raw = share.area;
        break;
    case UNIT_KIND_LENGTH:
        item->raw_quantity = whole.length;
        item->selected_raw = share.length;
        break;
    case UNIT_KIND_COUNT:
        item->raw_quantity = whole.count_points;
        item->selected_raw = share.weighted_count;
        break;
    case UNIT_KIND_AREA_COUNT:
        item->raw_quantity = whole.area_shapes;
        item->selected_raw = share.area_shapes;
        break;
    case UNIT_KIND_LENGTH_COUNT:
        item->raw_quantity = whole.line_shapes;
        item->selected_raw = share.line_shapes;
        break;
    default:
        break;
    }
}

// Works out item i of group n from the totals and writes it back as
// vector_saved__write_item writes a changed copy. A store just read holds
// every text with zero bytes after its end, as the writer's copy would
// leave it, so its items are worked out in place (`in_place`), sparing two
// copies of a large record each; any other store's through a copy. False
// when the item may not be written (not of the group, or without number
// and description): it is then left as it was.
static bool recalculate_item(vector_saved* store, int n, int i, const group_totals& whole,
                             const group_totals& share, bool in_place)
{
    if (!in_place) {
        measure_item item;
        if (!vector_saved__get_item(store, i, &item)) return false;
        apply_totals(&item, whole, share);
        item_calc_item_quantity(&item);
        return vector_saved__write_item(store, n, i, &item) != 0;
    }
    if (i < 0 || i >= store->item_count ||
        !vector_saved__item_writable(store, n, i, &store->items[i]))
        return false;
    measure_item* item = &store->items[i];
    // The written item keeps its own selected raw quantity.
    const double selected_raw = item->selected_raw;
    apply_totals(item, whole, share);
    item_calc_item_quantity(item);
    item->selected_raw = selected_raw;
    meas_limits__fit_item(item);
    return true;
}

// Recalculates the items `members` of group n from the measurements
// `indices`, each written as vector_saved__write_item writes it (in place
// for a store just read, see recalculate_item); the store's `modified`
// flag is left to the caller (*written tells that an item was written).
// Every total is worked out before anything is written: when one cannot
// be, no item of the group is written and every one counts as skipped.
// Returns the items skipped.
static int recalculate_over(vector_saved* store, int n, index_list members, index_list indices,
                            bool in_place, bool* written)
{
    // An item's quantity depends on nothing but the item and these totals,
    // so each item is worked out and written in turn. An item beyond the
    // store keeps zero totals.
    group_totals whole;
    std::vector<group_totals> shares((size_t)members.count);
    std::vector<item_totals> summed;
    summed.reserve((size_t)members.count);
    for (int k = 0; k < members.count; k++) {
        const int i = members.at[k];
        if (i >= 0 && i < store->item_count) summed.push_back({store->items[i].item_id, &shares[k]});
    }
    if (totals_over(store, n, &whole, summed.data(), (int)summed.size(), indices) < 0)
        return members.count;
    int skipped = 0;
    for (int k = 0; k < members.count; k++) {
        if (recalculate_item(store, n, members.at[k], whole, shares[k], in_place))
            *written = true;
        else
            skipped++;
    }
    return skipped;
}

int item_calc_group_recalculate(vector_saved* store, int n)
{
    const int group_id = vector_saved__group_id(store, n);
    if (group_id == -1) return -1;
    const std::vector<int> members = items_of_group(store, group_id);
    const std::vector<int> indices = measures_of_group(store, group_id);
    bool written = false;
    const int skipped =
        recalculate_over(store, n, list_of(members), list_of(indices), false, &written);
    if (written) store->modified = 1;
    return skipped;
}

// Entries of the store (`count` of them, the group id of entry i given by
// group_id_of(i)) sorted to their groups in one pass, each group's in
// store order: those whose id is that of group f, the first group with
// it, are order[start[f]] to order[start[f + 1] - 1].
struct grouped_indices {
    std::vector<int> start; // group count + 1 entries
    std::vector<int> order;

    index_list of(int f) const { return {order.data() + start[f], start[f + 1] - start[f]}; }
};

// The group of each entry, looked up on the pool in parts of LOOKUP_PART
// entries: a large store's records lie far apart, and one thread would
// wait on memory for each.
enum { LOOKUP_PART = 8192 };

template <class GroupIdOf>
struct group_lookup {
    const meas_group_index* groups;
    const GroupIdOf* group_id_of;
    int count;
    int* group_of; // by entry: the index of the first group with its id, -1 for none
};

template <class GroupIdOf>
static void look_up_part(void* context, int part, int)
{
    const group_lookup<GroupIdOf>* job = static_cast<const group_lookup<GroupIdOf>*>(context);
    const int end = std::min(job->count, (part + 1) * LOOKUP_PART);
    for (int i = part * LOOKUP_PART; i < end; i++)
        job->group_of[i] = meas_group_index__find(job->groups, (*job->group_id_of)(i));
}

template <class GroupIdOf>
static void sort_to_groups(const meas_group_index* groups, int group_count, int count,
                           GroupIdOf group_id_of, grouped_indices* out)
{
    std::vector<int> group_of((size_t)count);
    group_lookup<GroupIdOf> lookup = {groups, &group_id_of, count, group_of.data()};
    const int parts = (count + LOOKUP_PART - 1) / LOOKUP_PART;
    if (parts > 1)
        util_work_pool_run(parts, util_work_pool_size(), look_up_part<GroupIdOf>, &lookup);
    else if (parts == 1)
        look_up_part<GroupIdOf>(&lookup, 0, 0);
    out->start.assign((size_t)group_count + 1, 0);
    for (int i = 0; i < count; i++)
        if (group_of[i] >= 0) out->start[group_of[i] + 1]++;
    for (int g = 0; g < group_count; g++) out->start[g + 1] += out->start[g];
    out->order.resize((size_t)out->start[group_count]);
    std::vector<int> next(out->start.begin(), out->start.end() - 1);
    for (int i = 0; i < count; i++)
        if (group_of[i] >= 0) out->order[next[group_of[i]]++] = i;
}

// The store's groups sorted with their measurements and items, and what
// the recalculation of each group gave, for the pool's threads.
struct recalculation {
    vector_saved* store;
    const meas_group_index* groups;
    const grouped_indices* measures;
    const grouped_indices* items;
    bool in_place;              // the store was just read: see recalculate_item
    std::vector<int> skipped;   // by group index
    std::vector<char> written;  // by group index
};

static void recalculate_group(void* context, int g, int)
{
    recalculation* work = static_cast<recalculation*>(context);
    const int group_id = work->store->groups[g].group_id;
    if (group_id == -1) return;
    const int first = meas_group_index__find(work->groups, group_id);
    bool written = false;
    work->skipped[(size_t)g] = recalculate_over(work->store, g, work->items->of(first),
                                                work->measures->of(first), work->in_place,
                                                &written);
    work->written[(size_t)g] = written;
}

// Whether no two groups of the store share an id: each is the first
// group the index finds for its id.
static bool distinct_group_ids(const vector_saved* store, const meas_group_index* groups)
{
    for (int g = 0; g < store->group_count; g++)
        if (meas_group_index__find(groups, store->groups[g].group_id) != g) return false;
    return true;
}

static int recalculate_store(vector_saved* store, bool in_place)
{
    const int group_count = store ? store->group_count : 0;
    if (group_count <= 0) return 0;
    // One pass over the measurements sorts them to their groups, so a store
    // of many groups is not scanned once per group; the items likewise.
    meas_group_index groups = {};
    meas_group_index__build(&groups, store);
    grouped_indices measures, items;
    sort_to_groups(&groups, group_count, store->measure_count,
                   [store](int i) { return store->measurements[i].group_id; }, &measures);
    sort_to_groups(&groups, group_count, store->item_count,
                   [store](int i) { return store->items[i].group_id; }, &items);
    recalculation work = {store, &groups, &measures, &items, in_place, {}, {}};
    work.skipped.resize((size_t)group_count);
    work.written.resize((size_t)group_count);
    // Groups of distinct ids read and write only their own items and are
    // recalculated at once on the pool; two groups of one id write the
    // same items, the later reading what the earlier wrote, so then the
    // groups go one after another.
    if (group_count > 1 && distinct_group_ids(store, &groups))
        util_work_pool_run(group_count, util_work_pool_size(), recalculate_group, &work);
    else
        for (int g = 0; g < group_count; g++) recalculate_group(&work, g, 0);
    meas_group_index__free(&groups);
    int skipped = 0;
    for (int g = 0; g < group_count; g++) {
        skipped += work.skipped[(size_t)g];
        if (work.written[(size_t)g]) store->modified = 1;
    }
    return skipped;
}

int item_calc_store_recalculate(vector_saved* store)
{
    return recalculate_store(store, false);
}

int item_calc_store_recalculate_as_read(vector_saved* store)
{
    return recalculate_store(store, true);
}

static bool is_area_or_length(int kind)
{
    return kind == UNIT_KIND_AREA || kind == UNIT_KIND_LENGTH;
}

measure_item* item_calc_group_items(const vector_saved* store, int n, int area_length_only,
                                    int* count)
{
    if (count) *count = 0;
    const int group_id = vector_saved__group_id(store, n);
    if (group_id == -1 || !count) return nullptr;
    const int item_count = vector_saved__item_count(store);
    int wanted = 0;
    for (int i = 0; i < item_count; i++) {
        if (vector_saved__item_group_id(store, i) != group_id) continue;
        if (area_length_only) {
            measure_item item;
            if (!vector_saved__get_item(store, i, &item)) return nullptr;
            if (!is_area_or_length(item.raw_kind)) continue;
        }
        wanted++;
    }
    *count = wanted;
    if (wanted == 0) return nullptr;
    measure_item* copies = static_cast<measure_item*>(calloc((size_t)wanted, sizeof(measure_item)));
    if (!copies) return nullptr;
    int filled = 0;
    for (int i = 0; i < item_count && filled < wanted; i++) {
        if (vector_saved__item_group_id(store, i) != group_id) continue;
        measure_item item;
        if (!vector_saved__get_item(store, i, &item)) {
            free(copies);
            return nullptr;
        }
        if (area_length_only && !is_area_or_length(item.raw_kind)) continue;
        measure_item* c = &copies[filled++];
        c->item_id = item.item_id;
        c->raw_kind = item.raw_kind;
        c->raw_quantity = item.raw_quantity;
        c->selected_raw = item.selected_raw;
        c->mult_1 = item.mult_1;
        c->mult_2 = item.mult_2;
        c->divisor_1 = item.divisor_1;
        c->divisor_2 = item.divisor_2;
        c->addend = item.addend;
        c->precision = item.precision;
        c->round_up = item.round_up;
        util_strncpy(c->raw_what, item.raw_what, VS_RAW_WHAT_SIZE);
        util_strncpy(c->mult_var_1, item.mult_var_1, VS_VAR_SIZE);
        util_strncpy(c->mult_var_2, item.mult_var_2, VS_VAR_SIZE);
        util_strncpy(c->divisor_var_1, item.divisor_var_1, VS_VAR_SIZE);
        util_strncpy(c->divisor_var_2, item.divisor_var_2, VS_VAR_SIZE);
        util_strncpy(c->addend_var, item.addend_var, VS_VAR_SIZE);
        util_strncpy(c->values, item.values, VS_VALUES_SIZE);
        util_strncpy(c->item_num, item.item_num, VS_ITEM_NUM_SIZE);
        util_strncpy(c->description, item.description, VS_DESC_SIZE);
        util_strncpy(c->expanded_description, item.expanded_description, VS_DESC_SIZE);
        util_strncpy(c->units, item.units, VS_ITEM_UNITS_SIZE);
        util_strncpy(c->quantity, item.quantity, VS_QUANTITY_SIZE);
        util_strncpy(c->percent_done, item.percent_done, VS_PERCENT_DONE_SIZE);
    }
    *count = filled;
    return copies;
}

void item_calc_copy_item(measure_item* destination, const measure_item* source)
{
    if (!destination || !source || destination == source) return;
    measure_item* d = destination;
    const measure_item* s = source;
    d->group_id = s->group_id;
    d->raw_kind = s->raw_kind;
    d->raw_quantity = s->raw_quantity;
    d->mult_1 = s->mult_1;
    d->mult_2 = s->mult_2;
    d->divisor_1 = s->divisor_1;
    d->divisor_2 = s->divisor_2;
    d->addend = s->addend;
    d->labor_unit = s->labor_unit;
    d->line_width = s->line_width;
    d->precision = s->precision;
    d->round_up = s->round_up;
    util_strncpy(d->mult_var_1, s->mult_var_1, VS_VAR_SIZE);
    util_strncpy(d->mult_var_2, s->mult_var_2, VS_VAR_SIZE);
    util_strncpy(d->divisor_var_1, s->divisor_var_1, VS_VAR_SIZE);
    util_strncpy(d->divisor_var_2, s->divisor_var_2, VS_VAR_SIZE);
    util_strncpy(d->addend_var, s->addend_var, VS_VAR_SIZE);
    util_strncpy(d->line_width_var, s->line_width_var, VS_VAR_SIZE);
    util_strncpy(d->raw_units, s->raw_units, VS_UNITS_SIZE);
    util_strncpy(d->raw_what, s->raw_what, VS_RAW_WHAT_SIZE);
    util_strncpy(d->item_num, s->item_num, VS_ITEM_NUM_SIZE);
    util_strncpy(d->description, s->description, VS_DESC_SIZE);
    util_strncpy(d->expanded_description, s->expanded_description, VS_DESC_SIZE);
    util_strncpy(d->var_desc, s->var_desc, VS_VAR_DESC_SIZE);
    util_strncpy(d->units, s->units, VS_ITEM_UNITS_SIZE);
    util_strncpy(d->quantity, s->quantity, VS_QUANTITY_SIZE);
    d->has_color = s->has_color;
    d->r = s->r;
    d->g = s->g;
    d->b = s->b;
    d->symbol_id = s->symbol_id;
    d->source_id = s->source_id;
    d->cmp_cksum2[0] = '\0';
    d->alias_cmp_cksum2[0] = '\0';
}
