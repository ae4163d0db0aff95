// Draw Row's questions to copy mode: how many of a measurement's last
// shapes or deductions repeat the copy buffer. Copy mode owns them; this
// file holds their least form until copy mode lands and replaces it.
#pragma once

struct measure;
struct vector;

// 2 when the last two copies of measurement copy `m` repeat the buffer, 1
// when the last one does, 0 when none. Least behaviour: 0.
int vector_copy__repeat_count(const vector* v, const measure* m, bool loose);

// The same for the buffer's deduction in copy-deduct mode. Least
// behaviour: 0.
int vector_copy__deduct_repeat_count(const vector* v, const measure* m, bool loose);
