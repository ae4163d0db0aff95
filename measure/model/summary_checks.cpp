// Counts over the Item Summary rows, read before a transfer to a pricing
// application.
#include "measure/model/summary_checks.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "measure/model/vector_saved_access.h"
#include "core/records/summary_row.h"

#include <cstring>

namespace {

// Counts the item rows for which `matches` holds; 0 when a row's item cannot
// be read from its phase's store.
template <typename Test>
int count_item_rows(const session_info* session, const vector* vec, Test matches)
{
    // Missing input gives the same 0 as a summary without matches; callers cannot tell the two
    // apart.
    if (!session || !vec)
        return 0;
    int count = 0;
    for (int i = 0; i < session->summary_row_count; i++) {
        const summary_row& row = session->summary_rows[i];
        // Skipped before the phase check, so a row without an item may carry any phase index and
        // does not end the count.
        if (row.item_index == -1)
            continue;
        // An unusable phase drops the matches found so far: after 4 matches the result is still 0,
        // not 4.
        if (row.phase_index < 0 || !vec->phase_stores ||
            (session->phase_count > 0 && row.phase_index >= session->phase_count))
            return 0;
        // The copy only proves that the item can be read; the tests look at the row's own fields.
        measure_item item;
        if (!vector_saved__get_item(vec->phase_stores[row.phase_index], row.item_index, &item))
            return 0;
        if (matches(row))
            count++;
    }
    return count;
}

} // namespace

int util_count_items_no_number(const session_info* session, const vector* vec)
{
    // Only an empty text counts as missing; a number made of a single space does not match.
    return count_item_rows(session, vec, [](const summary_row& row) { return row.item_num[0] == 0; });
}

int util_count_items_no_description(const session_info* session, const vector* vec)
{
    return count_item_rows(session, vec,
                           [](const summary_row& row) { return row.description[0] == 0; });
}

int util_count_items_no_prod_rate(const session_info* session, const vector* vec)
{
    return count_item_rows(session, vec, [](const summary_row& row) { return row.labor_unit == 0; });
}

int util_count_items_zero_quantity(const session_info* session, const vector* vec)
{
    return count_item_rows(session, vec, [](const summary_row& row) {
        // Compares text, not value: "0.0000" or an empty quantity is not counted as zero.
        return strcmp(row.quantity, "0") == 0 || strcmp(row.quantity, "0.0") == 0 ||
               strcmp(row.quantity, "0.00") == 0 || strcmp(row.quantity, "0.000") == 0;
    });
}
