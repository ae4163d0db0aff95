// The default labor unit of an item number: what the library's entries
// and the company's production rate say an item of that number takes.
#pragma once

#include "core/records/vector.h"

struct session_info;

// The default labor unit for the item number of `item`, from the shown
// library entries of that number (ASCII case ignored): for a shared
// (global) entry the company production rate of the number when it is not
// 0, else the entry's labor unit; for other entries the entry's labor
// unit; zeros skipped. Entries whose description equals the item's
// (ignoring case) decide when they give any value, else the others do.
// Their common value is returned; when they disagree *several (may be
// null; cleared first) is set and 0 returned. 0 when nothing matched or
// the item database is missing.
double library__default_labor_unit(session_info* s, vector* v, const measure_item* item,
                                   int* several);
