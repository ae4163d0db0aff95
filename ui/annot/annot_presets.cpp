// The six Kenda-Start buttons: one-click highlight colours, or the six
// symbol stamps placed last (symbol, colour and time stamp together); and
// the Go button. Both run the Go step.
#include "ui/annot/annot_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_window_controls.h"
#include "ui/measure/symbol_images.h"
#include "ui/measure/symbol_lookup.h"

#include <cstdio>
#include <memory>
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/radiobox.h>

namespace {

// Turns a click on one of six buttons into a prepared annotation and then starts drawing it. The
// type of the annotation in progress decides what a click means: for highlights (types 1 to 4) the
// button number picks a colour from this table, for symbol stamps (type 16) it picks a combination
// read from the configuration. The setup routine draws the stamp pictures from the same keys the
// click reads, so it has to run again after the type or a stored combination changes.
const rgb_color k_highlights[6] = {{228, 232, 0}, {255, 68, 38}, {22, 220, 22},
                                   {0, 134, 228}, {255, 0, 190}, {187, 12, 236}};

// Reader and buttons share the numbering 1 to 6: n = 3 with "Color" gives
// /UserPreferences/Annot/Last_Symbol_Combo_3_Color.
std::string combo_key(int n, const char* field)
{
    char key[96];
    snprintf(key, sizeof key, "/UserPreferences/Annot/Last_Symbol_Combo_%d_%s", n, field);
    return key;
}

struct combo {
    char name[VS_NAME_SIZE];
    rgb_color colour;
    int timestamp;
};

// A combination that was not stored yet comes back with an empty name, black and time stamp 0; the
// empty name is what marks the button as unusable.
combo read_combo(wxConfigBase* config, int n)
{
    combo c{};
    util_wx_config_read_text(config, combo_key(n, "Name").c_str(), c.name, (int)sizeof c.name, "");
    const rgb_color black{0, 0, 0};
    util_wx_config_read_colour(config, combo_key(n, "Color").c_str(), &c.colour, &black);
    util_wx_config_read_int(config, combo_key(n, "Timestamp").c_str(), &c.timestamp, 0);
    // The value later selects an entry of the timestamp radio box, so a stored 5 or -1 becomes 0
    // instead of an index outside 0 to 2.
    if (c.timestamp < 0 || c.timestamp > 2) c.timestamp = 0;
    return c;
}

std::string button_name(int n)
{
    return "kenda_start_" + std::to_string(n);
}

// Has the same 48 pixel size as the symbol pictures, so an empty button keeps the layout of a
// filled one.
wxBitmap grey_square()
{
    wxImage square(48, 48);
    square.SetRGB(wxRect(0, 0, 48, 48), 128, 128, 128);
    return wxBitmap(square);
}

// Types other than 1 to 4 and 16 get no preset and go straight to the Go step. The table index n -
// 1 relies on the handlers passing 1 to 6.
void kenda_start(KendavorFrame* frame, int n)
{
    if (measure_frame_closing(frame)) return;
    vector* v = &frame->vector;
    const int type = v->annot.type;
    if (type >= 1 && type <= 4)
        annot_set_colour(&frame->session_info, &frame->frame_info, &frame->view, v, k_highlights[n - 1], false,
                         frame->WIN_Annotation);
    else if (type == 16)
        annot_apply_symbol_combo(&frame->session_info, &frame->frame_info, &frame->view, v, n,
                                 frame->WIN_Annotation);
    annot_go(&frame->session_info, &frame->frame_info, &frame->view, v, frame->WIN_Annotation);
}

} // namespace

void annot_apply_symbol_combo(session_info* s, frame_info* f, view* w, vector* v, int n, wxWindow* window)
{
    wxConfigBase* config = s ? s->config : nullptr;
    const combo c = read_combo(config, n);
    annot& a = v->annot;
    // Colour and time stamp go into the annotation before the helpers below run, because those
    // work on this same record.
    a.color = c.colour;
    a.timestamp = c.timestamp;
    util_wx_config_write_colour(config, annot_type_key("/UserPreferences/Annot/Last_Color_", &a, true).c_str(),
                                &c.colour);
    // The combination stores the symbol by name, so the id is looked up afresh in the current
    // symbols.
    a.symbol_id = symbol_id_by_name(v, c.name);
    util_strncpy(a.symbol_name, c.name, (int)(sizeof a.symbol_name < 124 ? sizeof a.symbol_name : 124));
    annot_symbol_controls_update(s, f, w, v, a.symbol_id, a.symbol_name, 1, window);
    annot_set_colour(s, f, w, v, c.colour, false, window);
    util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Symbol_Preset", 0);
    if (auto* box = ui_control<wxRadioBox>(window, "timestamp_option")) box->SetSelection(c.timestamp);
    // Set once more after the symbol and colour helpers, so the combination's own time stamp is
    // what stays.
    a.timestamp = c.timestamp;
    util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Stamp_Timestamp", c.timestamp);
}

void annot_presets_setup(session_info* s, vector* v, wxWindow* window)
{
    const int type = v->annot.type;
    for (int n = 1; n <= 6; n++) {
        const std::string name = button_name(n);
        auto* button = ui_control<wxBitmapButton>(window, name.c_str());
        if (!button) continue;
        if (type >= 1 && type <= 4) {
            // An earlier stamp layout may have disabled the button for want of a combination.
            button->Enable(true);
            if (v->kenda_start_bitmaps[n - 1])
                util_wx_set_xrc_button_bitmap(name.c_str(), window, *v->kenda_start_bitmaps[n - 1]);
            continue;
        }
        if (type != 16) continue;
        const combo c = read_combo(s ? s->config : nullptr, n);
        symbol_def def{};
        std::unique_ptr<wxImage> picture;
        // An empty name or an unknown symbol leaves the picture null, which leads to the grey
        // branch below. The pointer owns the image and frees it at the end of the pass.
        if (c.name[0] && symbol_find_by_name(v, c.name, &def))
            picture.reset(symbol_image_make(48, c.colour, rgb_color{255, 255, 255}, &def, true));
        if (picture && picture->IsOk()) {
            button->Enable(true);
            util_wx_set_xrc_button_bitmap(name.c_str(), window, wxBitmap(*picture));
        } else {
            const wxBitmap grey = grey_square();
            button->SetBitmapLabel(grey);
            // The disabled state gets its own bitmap, since the button is switched off just below
            // and would otherwise not show this one as it is.
            button->SetBitmapDisabled(grey);
            button->SetBitmapPosition(wxLEFT);
            button->Enable(false);
        }
    }
}

void KendavorFrame::OnAnnotation_KendaStart1(wxCommandEvent&) { kenda_start(this, 1); }
void KendavorFrame::OnAnnotation_KendaStart2(wxCommandEvent&) { kenda_start(this, 2); }
void KendavorFrame::OnAnnotation_KendaStart3(wxCommandEvent&) { kenda_start(this, 3); }
void KendavorFrame::OnAnnotation_KendaStart4(wxCommandEvent&) { kenda_start(this, 4); }
void KendavorFrame::OnAnnotation_KendaStart5(wxCommandEvent&) { kenda_start(this, 5); }
void KendavorFrame::OnAnnotation_KendaStart6(wxCommandEvent&) { kenda_start(this, 6); }

// Draws with the colour and symbol already chosen, where the Kenda-Start buttons first replace
// them.
void KendavorFrame::OnAnnotation_Go(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    vector.last_count_point = geom_point{-1, -1};  // the stamps' axis snap starts afresh
    annot_go(&session_info, &frame_info, &view, &vector, WIN_Annotation);
}
