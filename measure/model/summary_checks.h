// The checks the Item Summary runs before it transfers items to a pricing
// application: how many item rows lack a number, a description, a
// production rate, or have a zero quantity.
#pragma once

struct session_info;
struct vector;

// Each walks the Item Summary rows in order and counts the item rows (item
// index not -1) that match. Every item row's item is first read from the
// store of the row's phase; when that read fails the result is 0 at once.
int util_count_items_no_number(const session_info* session, const vector* vec);
int util_count_items_no_description(const session_info* session, const vector* vec);
// Production rate 0 = no labour unit.
int util_count_items_no_prod_rate(const session_info* session, const vector* vec);
// Quantity text "0", "0.0", "0.00" or "0.000".
int util_count_items_zero_quantity(const session_info* session, const vector* vec);
