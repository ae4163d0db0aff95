// The sort comparison of the project list (see projects_aux.h).
//
// Every stage compares a key, so that the whole comparison is a strict weak
// order whatever the records hold: bid dates and times by their parsed
// value, in which a text that is no date or time reads 0 (and an invalid
// one -1), so that it follows every date and precedes every time; kinds by
// a fixed rank. A general sort may then rely on it.
#include "volume/projects_aux.h"

#include "core/util_dates.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

int sign(long long difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// The order key of a bid date or time text: its parsed seconds, 0 for a
// text that is no date or time, -1 for an invalid one.
long long parsed_key(const char* text, bool is_date)
{
    return is_date ? util_wx_parse_date(text) : util_wx_parse_time(text);
}

// The key of a text for equal-text shortcuts: the same text always gives
// the same key, so two equal texts compare equal without parsing.
long long text_key(const char* a, const char* b, bool is_date, long long* key_b)
{
    if (strcmp(a, b) == 0) {
        *key_b = 0;
        return 0;
    }
    *key_b = parsed_key(b, is_date);
    return parsed_key(a, is_date);
}

int compare_names(const project_record* a, const project_record* b)
{
    return sign(strcasecmp(a->name, b->name));
}

bool is_local(uint32_t kind)
{
    return kind == 2 || kind == 3;
}

// Mode 0's kind stage: server projects first (by status id), then
// file-server projects with every kind the list does not order, then local
// projects.
int compare_kind(const project_record* a, const project_record* b)
{
    auto rank = [](uint32_t kind) { return kind == 1 ? 0 : is_local(kind) ? 2 : 1; };
    int order = sign(rank(a->kind) - rank(b->kind));
    if (order == 0 && a->kind == 1 && b->kind == 1)
        order = sign((long long)a->proj_status_id - b->proj_status_id);
    return order;
}

// The tail: a note before none, notes as text, (mode 3: bid order and
// name), then one kind by ascending id, and between kinds the fixed rank
// old local, local, file server, server, others.
int compare_tail(const project_record* a, const project_record* b, bool by_note)
{
    bool note_a = a->note[0] != 0, note_b = b->note[0] != 0;
    if (note_a != note_b)
        return note_a ? -1 : 1;
    if (note_a) {
        int order = sign(strcasecmp(a->note, b->note));
        if (order)
            return order;
    }
    if (by_note) {
        int order = projects_aux__compare_bid(a, b);
        if (!order)
            order = compare_names(a, b);
        if (order)
            return order;
    }
    if (a->kind == b->kind)
        return sign((long long)a->project_id - b->project_id);
    auto rank = [](uint32_t kind) -> long long {
        switch (kind) {
        case 2: return 0;
        case 3: return 1;
        case 4: return 2;
        case 1: return 3;
        default: return 4 + (long long)kind;
        }
    };
    return sign(rank(a->kind) - rank(b->kind));
}

// Larger time first, then larger id, then the tail.
int compare_newest(uint64_t time_a, uint64_t time_b, const project_record* a,
                   const project_record* b)
{
    if (time_a != time_b)
        return time_a > time_b ? -1 : 1;
    if (a->project_id != b->project_id)
        return a->project_id > b->project_id ? -1 : 1;
    return compare_tail(a, b, false);
}

} // namespace

int projects_aux__compare_bid(const project_record* a, const project_record* b)
{
    bool date_a = a->bid_date[0] != 0, date_b = b->bid_date[0] != 0;
    if (date_a != date_b)
        return date_a ? -1 : 1;
    if (!date_a)
        return 0;
    long long key_b = 0;
    long long key_a = text_key(a->bid_date, b->bid_date, true, &key_b);
    if (key_a != key_b)
        return key_a > key_b ? -1 : 1;  // the later date first, so no date text last
    bool time_a = a->bid_time[0] != 0, time_b = b->bid_time[0] != 0;
    if (time_a != time_b)
        return time_a ? 1 : -1;
    if (!time_a)
        return 0;
    key_a = text_key(a->bid_time, b->bid_time, false, &key_b);
    return key_a == key_b ? 0 : key_a < key_b ? -1 : 1;  // the earlier time first
}

int projects_aux__compare(const project_record* a, const project_record* b)
{
    int order = 0;
    switch (a->sort_mode) {
    case 0:
        if ((order = compare_kind(a, b)) || (order = projects_aux__compare_bid(a, b)) ||
            (order = compare_names(a, b)))
            return order;
        return compare_tail(a, b, false);
    case 1:
        if ((order = projects_aux__compare_bid(a, b)) || (order = compare_names(a, b)))
            return order;
        return compare_tail(a, b, false);
    case 2:
        if ((order = compare_names(a, b)) || (order = projects_aux__compare_bid(a, b)))
            return order;
        return compare_tail(a, b, false);
    case 3:
        return compare_tail(a, b, true);
    case 4:
        return compare_newest(a->created, b->created, a, b);
    case 5:
        return compare_newest(a->worked_on, b->worked_on, a, b);
    default:
        return compare_tail(a, b, false);
    }
}

void projects_aux__sort(project_record* list, int count)
{
    if (!list || count < 2)
        return;
    std::sort(list, list + count, [](const project_record& a, const project_record& b) {
        return projects_aux__compare(&a, &b) < 0;
    });
}
