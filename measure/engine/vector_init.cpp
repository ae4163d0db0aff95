// The initial values of the measuring state.
#include "measure/engine/vector_init.h"

#include "core/util_config.h"
#include "measure/engine/vector_context_record.h"

#include <cstring>

// Builds the start state in layers: a blanket zeroing, then the values that must differ from zero,
// then the preferences read from the configuration. The zeroing has to come first because it wipes
// whatever was set before it. A null record is left alone.
void vector__init(vector* v, wxConfigBase* config)
{
    if (!v) return;
    // Frees nothing, so running this on a record that already holds allocations would lose them.
    memset(v, 0, sizeof *v);
    v->current_phase = -1;
    v->current_group_index = -1;
    v->select_group_index = -1;
    vector_context__reset(v);
    v->library_list_selection[0] = -1;
    v->library_list_selection[1] = -1;
    v->tmp_color = rgb_color{0, 0, 255};

    char system[32] = "";
    util_wx_config_read_text(config, "/UserPreferences/System_of_Measure", system,
                             (int)sizeof system, "Imperial");
    // The comparison is case-sensitive, so "metric" also ends up as 1.
    v->unit_system = strcmp(system, "Metric") == 0 ? 2 : 1;
    int r = 0, g = 180, b = 30;
    util_wx_config_read_int(config, "/UserPreferences/Grid_Color/R", &r, 0);
    util_wx_config_read_int(config, "/UserPreferences/Grid_Color/G", &g, 180);
    util_wx_config_read_int(config, "/UserPreferences/Grid_Color/B", &b, 30);
    v->grid_color = rgb_color{r, g, b};
    int action = 0;
    util_wx_config_read_int(config, "/UserPreferences/Place_Pt_Zoom_Action", &action, 0);
    v->place_pt_zoom_action = action;
}
