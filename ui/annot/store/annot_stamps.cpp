// The built-in Check and X stamps and the six remembered symbol stamps.
#include "ui/annot/store/annot_stamps.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_config.h"
#include "core/util_rgb.h"
#include "measure/model/meas_modify_symbols.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Recognises the two built-in stamps and keeps six recent symbol combinations in the
// configuration. Recognition goes by exact colour first and by the symbol second. Remembering
// searches the slots from 1 upwards for an empty or equal one, moves the slots before it down by
// one and writes the stamp in progress to slot 1, so the newest comes first.
bool colour_is(const rgb_color& c, int r, int g, int b)
{
    return c.r == r && c.g == g && c.b == b;
}

// Whether the stamp in progress is the built-in symbol `name` made by
// `make`: by the stored symbol's checksum when it has an id, else by name.
bool is_builtin(vector* v, const char* name, int (*make)(symbol_def*))
{
    const annot& a = v->annot;
    if (a.symbol_id > 0) {
        symbol_def builtin;
        // The built-in symbol is made afresh and looked up by checksum, so a stored symbol that
        // merely has the same name is not taken for it.
        return make(&builtin) && meas_modify__find_symbol_by_cksum(v, &builtin) == a.symbol_id;
    }
    return strcmp(a.symbol_name, name) == 0;
}

struct combo {
    char name[VS_NAME_SIZE];
    rgb_color color;
    int timestamp;
};

void key(char* out, size_t size, int n, const char* field)
{
    snprintf(out, size, "/UserPreferences/Annot/Last_Symbol_Combo_%d_%s", n, field);
}

combo read_combo(wxConfigBase* config, int n)
{
    combo c{};
    char k[96];
    const rgb_color black{0, 0, 0};
    key(k, sizeof k, n, "Name");
    util_wx_config_read_text(config, k, c.name, (int)sizeof c.name, "");
    key(k, sizeof k, n, "Color");
    util_wx_config_read_colour(config, k, &c.color, &black);
    key(k, sizeof k, n, "Timestamp");
    util_wx_config_read_int(config, k, &c.timestamp, 0);
    return c;
}

void write_combo(wxConfigBase* config, int n, const combo& c)
{
    char k[96];
    key(k, sizeof k, n, "Name");
    util_wx_config_write_text(config, k, c.name);
    key(k, sizeof k, n, "Color");
    util_wx_config_write_colour(config, k, &c.color);
    key(k, sizeof k, n, "Timestamp");
    util_wx_config_write_int(config, k, c.timestamp);
}

} // namespace

int vector_annot__symbol_by_preset(vector* v)
{
    if (!v) return 0;
    const rgb_color& c = v->annot.color;
    // The colour decides which symbol is tried, so a Check in red or an X in green yields 0 and is
    // remembered like an ordinary stamp.
    if (colour_is(c, 0, 255, 0)) return is_builtin(v, "Check", meas_modify__symbol_check) ? 1 : 0;
    if (colour_is(c, 255, 0, 0)) return is_builtin(v, "X", meas_modify__symbol_x) ? 2 : 0;
    return 0;
}

void vector_annot__remember_symbol_combo(session_info* s, vector* v)
{
    if (!s || !v || !v->annot.symbol_name[0] || vector_annot__symbol_by_preset(v)) return;
    const annot& a = v->annot;
    combo current{};
    strncpy(current.name, a.symbol_name, sizeof current.name - 1);
    current.color = a.color;
    current.timestamp = a.timestamp;
    // Stays at 6 when all slots are full and none matches, so the oldest combination drops out.
    int found = 6;
    for (int n = 1; n <= 6; n++) {
        const combo c = read_combo(s->config, n);
        // The time-stamp option is not compared: the same symbol and colour with another option
        // replaces its old entry.
        if (!c.name[0] || (strcasecmp(c.name, current.name) == 0 && !util_rgb_differs(&c.color, &current.color))) {
            found = n;
            break;
        }
    }
    // Runs downwards so that each slot is copied before it is overwritten. With a match in slot 3,
    // slot 2 goes to 3 and 1 to 2, while 4 to 6 stay as they are.
    for (int n = found; n >= 2; n--) write_combo(s->config, n, read_combo(s->config, n - 1));
    write_combo(s->config, 1, current);
}
