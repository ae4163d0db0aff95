// Pushing onto and clearing the measurement undo list.
#include "measure/engine/vector_undo.h"

#include <cstdlib>

void vector_undo__push(vector* v, int n)
{
    if (!v) return;
    if (!v->undo_list) {
        v->undo_list = static_cast<int*>(calloc(VECTOR_UNDO_MAX, sizeof(int)));
        if (!v->undo_list) return;
        v->undo_count = 0;
    }
    if (v->undo_count >= VECTOR_UNDO_MAX) return;
    v->undo_list[v->undo_count++] = n;
}

void vector_undo__clear(vector* v)
{
    if (!v) return;
    free(v->undo_list);
    v->undo_list = nullptr;
    v->undo_count = 0;
}
