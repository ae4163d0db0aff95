// The legend refresh after group and item changes.
#include "measure/model/annot_legend_refresh.h"

#include "measure/model/legend_fit.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

int vector_annot_aux__legend_refresh(vector* v, int sheet_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    sheet_legend legend;
    if (!store || !vector_saved__get_legend(store, sheet_id, &legend)) return 0;
    // In basic mode the legend is reported as present but its font is left alone.
    if (v->basic_mode) return 1;
    const int fitted = legend__fit_font_size(store, sheet_id);
    // The fit reads the store, while the new size goes into the local legend record and is written
    // back whole, only when it differs.
    if (fitted != legend.font) {
        legend.font = fitted;
        meas_modify__set_legend(v, &legend);
    }
    return 1;
}
