// The single-shape copy: putting one shape of a stored measurement into
// the copy buffer, or keeping it aside as the saved single, and releasing
// the saved single.
//
// Point lists in the buffer are offsets from the shape's first point; a
// run's end is written as (-65001, -65001).
#pragma once

#include "core/records/vector.h"

enum { VECTOR_COPY_MARKER = -65001 };

// Frees the saved single's point and deduction lists and zeroes its counts.
void vector_copy__free_saved(vector* v);

// Empties the copy buffer (every entry's lists freed, no entries).
void vector_copy__clear_buffer(vector* v);

// Copies one shape of measurement m of the current store: the corner pair,
// polygon run (3 points or more) or line run that starts at point `start`,
// else the last such shape; Rectangle and Polygon take all their
// deductions along. Without `keep` it becomes entry 0 of the buffer
// (single-shape copy on, the copy origin set to its first point); with
// `keep` it becomes the saved single (the buffer left empty). False in
// basic mode, for a Count measurement, when m names no measurement, no
// shape is found, or memory ran out. Trace lines go to `log_path`.
bool vector_copy__last_single(const char* log_path, vector* v, bool keep, int m, int start);
