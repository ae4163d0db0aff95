// What the database import dialog shows of the loaded records: the four
// pull-downs' items and selections and the records that pass the filters,
// made in one pass over the sorted records. Plain functions; no toolkit.
#pragma once

#include <string>
#include <vector>

struct session_info;

// The pull-downs in the dialog's order.
enum db_import_pull_down { DB_IMPORT_TAG_1, DB_IMPORT_TAG_2, DB_IMPORT_TAG_3, DB_IMPORT_UNITS };

struct db_import_view {
    // The items of each pull-down: "<All Tags>" ("<All Units>") first, the
    // distinct values in record order, "<Empty Tags>" ("<Empty Units>") last
    // when a passing record has the value empty (tag 1: in its place).
    std::vector<std::string> items[4];
    // The item equal (case ignored) to the pull-down's filter, 0 without a
    // filter, -1 when the filter's value is not offered (it still filters).
    int selection[4] = {0, 0, 0, 0};
    // The records (indexes into the session's records) that pass all four
    // filters, in their order: the rows of the list.
    std::vector<int> rows;
};

// Builds the view of the session's records and filters.
void db_import__make_view(const session_info* s, db_import_view* view);

// The labour column's text of a record: empty for no labour, "%g" of the
// labour unit, or with `production_rates` the rate (its reciprocal, whole
// within 0.001).
std::string db_import__labor_text(double labor_unit, bool production_rates);

// Stores the text chosen in a pull-down as its filter: "<All Tags>" or
// "<All Units>" clears it, an empty text changes nothing. True when stored.
bool db_import__choose_filter(session_info* s, db_import_pull_down which, const char* text);
