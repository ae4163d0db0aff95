// Choosing the measuring tool and its sizes from a measurement.
#include "measure/engine/vector_measure.h"

#include "core/records/session_info.h"
#include "core/util_config.h"

void vector__set_tool(session_info* s, vector* v, const measure* m, int tool, int dpi, bool)
{
    if (!v || !m)
        return;
    const double d = dpi < 2 ? 150 : dpi;
    v->line_thickness = m->line_thickness / d;
    v->symbol_size = m->symbol_size / d;
    wxConfigBase* config = s ? s->config : nullptr;
    util_wx_config_read_bool(config, "/UserPreferences/Single_Lengths", &v->single_lengths, 0);
    v->tool = tool;
    util_wx_config_write_int(config, "/UserPreferences/Line_Thickness",
                             (int)(v->line_thickness * 1000));
    util_wx_config_write_int(config, "/UserPreferences/Symbol_Size", (int)(v->symbol_size * 1000));
    util_wx_config_write_int(config, "/UserPreferences/Tool", tool);
    util_wx_config_flush(config);
}
