// The legend refresh after group and item changes.
#include "measure/model/annot_legend_refresh.h"

#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

int vector_annot_aux__legend_refresh(vector* v, int sheet_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    return store && vector_saved__get_legend(store, sheet_id, nullptr) ? 1 : 0;
}
