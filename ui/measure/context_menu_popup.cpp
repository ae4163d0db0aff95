// The sheet's context menu on the canvas: built by context_menu__build and
// shown at the pointer. The chosen command reaches its handler through the
// main frame's event table while the menu is up.
#include "ui/measure/context_menu_popup.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/model/meas_modify_store.h"
#include "ui/measure/measure_windows.h"
#include "volume/bridge_sheet_set.h"

#include <wx/frame.h>
#include <wx/menu.h>

namespace {

void trace(const session_info* s, int line, const char* text)
{
    report__log(s->log_path, "vector_context", line, REPORT_TRACE, text, nullptr);
}

// A label as the toolkit shows it literally.
wxString literal_label(const std::string& label)
{
    wxString text = wxString::FromUTF8(label.c_str());
    text.Replace("&", "&&");
    text.Replace("\t", " ");
    return text;
}

} // namespace

wxMenu* context_menu__to_wx(const context_menu& menu)
{
    auto* popup = new wxMenu();
    for (const context_menu_item& row : menu.items) {
        if (row.kind == CONTEXT_ITEM_SEPARATOR) {
            popup->AppendSeparator();
            continue;
        }
        const int id = row.id == CONTEXT_NO_COMMAND ? wxID_ANY : row.id;
        wxMenuItem* item = row.kind == CONTEXT_ITEM_CHECK
                               ? popup->AppendCheckItem(id, literal_label(row.label), wxEmptyString)
                               : popup->Append(id, literal_label(row.label), wxEmptyString);
        if (row.kind == CONTEXT_ITEM_CHECK)
            item->Check(row.checked);
        if (!row.enabled)
            item->Enable(false);
    }
    return popup;
}

void vector_right_up(session_info* s, frame_info* f, view* w, vector* v, geom_point pointer,
                     geom_point measuring_point)
{
    if (!s || !f || !w || !v || !meas_modify__current_store(v) || !image_is_loaded(&w->images))
        return;
    trace(s, __LINE__, "top vector_right_up");
    if (pointer.x == -1 && pointer.y == -1) {
        // A release the window system lost: the last pointer stands in.
        pointer = v->pointer_raw;
        measuring_point = v->pointer;
    }
    if (s->find_window_open)
        m_find_cancel(f->main_frame);
    const context_windows windows{measure_window_shown(f->main_frame, "WIN_Annotation"),
                                  measure_window_shown(f->main_frame, "WIN_History")};
    context_menu menu;
    context_menu__build(s, f, w, v, windows, pointer, measuring_point, &menu);
    wxFrame* frame = f->main_frame ? f->main_frame : f->window;
    if (!menu.which || !frame)
        return;
    wxMenu* popup = context_menu__to_wx(menu);
    frame->PopupMenu(popup);
    delete popup;
    trace(s, __LINE__, context_menu__done_trace(menu.which));
}
