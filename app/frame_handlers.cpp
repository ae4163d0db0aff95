// The main frame's toolbar, keyboard and canvas handlers.
#include "app/frame_handlers.h"
#include "app/app_names.h"
#include "app/kendavor_frame.h"

#include "app/browser_open.h"
#include "app/frame_timers.h"
#include "measure/engine/vector_arc.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_links.h"
#include "ui/annot/store/annot_textbox.h"
#include "measure/engine/vector_pointer.h"
#include "app/shell_neighbours.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_refresh.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"
#include "app/measure_windows.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_timer.h"
#include "core/geom_quarter_turn.h"
#include "core/report_log.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_key.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_ruler.h"
#include "measure/engine/vector_undo.h"
#include "volume/volume_auto.h"
#include "measure/engine/wx/mouse_on_event_wx.h"

#include <cmath>
#include <cstdio>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

// Turns toolbar, key, clipboard, size and mouse input into calls on the measuring engine and the
// feature windows. The handlers work on one frame_records, which carries the session, frame, main
// view and measuring vector between them. Those that act on the picture call frame_sharp_first
// before anything else, and several then give up while the session's input_allowed is 0. Toolbar
// tools taken off the bar are parked in frame_info until they are put back.
static const char SOURCE[] = "frame_handlers";

// Callers pass their own __LINE__, so the log entry points at the handler and not at this helper.
static void trace(const frame_records* r, int line, const char* text)
{
    report__log(r->session->log_path, SOURCE, line, REPORT_TRACE, text, nullptr);
}

static void measure_off(frame_records* r)
{
    vector__measure_off(r->session, r->frame, r->main_view, r->measuring, false, false);
}

// A zoom tool: `code` is image_zoom's code; the two trace texts frame it.
static void zoom(frame_records* r, int code, const char* before, const char* after)
{
    // Logged before the input test, so a refused press leaves this text in the log without the
    // closing one.
    trace(r, __LINE__, before);
    if (!r->session->input_allowed)
        return;
    image_zoom(r->session, r->frame, r->main_view, r->measuring, 0, code, nullptr);
    // The grid and then the toolbar follow image_zoom, because both are handed the view that the
    // zoom has just changed.
    vector_grid__fit_view(r->main_view, r->measuring);
    update_toolbar(r->session, r->frame, r->main_view, 0);
    trace(r, __LINE__, after);
}

static void open_help(frame_records* r)
{
    trace(r, __LINE__, "OnHelp");
    if (!r->session->input_allowed)
        return;
    // The session's own configuration wins over the program-wide one. If neither exists, the
    // origin stays empty and the status text below is shown.
    wxConfigBase* config = r->session->config ? r->session->config : wxConfigBase::Get();
    wxString origin = config ? config->Read("/Server/WebOrigin", wxString()) : wxString();
    if (origin.empty()) {
        // The help pages live on the web site; without its address the tool
        // would otherwise do nothing at all.
        bridge_status_text(r->frame->window, 0,
                           _("Help pages need the web site's address (setting /Server/WebOrigin)")
                               .utf8_str());
        return;
    }
    // The finished address is looked up as a translation key. A catalogue without an entry gives
    // it back unchanged, while one with an entry can lead to a page in its own language.
    browser_open_url(wxGetTranslation(origin + "/#learn").utf8_str());
}

static void select_sheet(frame_records* r)
{
    session_info* s = r->session;
    trace(r, __LINE__, "top: OnTBSelectSheet");
    if (!s->input_allowed)
        return;
    m_close_turbo_edit(r->window);
    measure_off(r);
    group_review__close_if_open(r->window);
    history_window_close(s, r->frame, r->main_view, r->measuring);
    m_find_close(r->window);
    // The canvas is repainted only when the call reports that it cleared something, and before the
    // sheet selection opens.
    if (volume_auto__clear_rects(s, r->frame, r->measuring))
        image__refresh(s, r->frame, r->main_view, nullptr, 1);
    annot_close(s, r->frame, r->main_view, r->measuring, nullptr);
    m_volume_select_sheet(r->window);
    trace(r, __LINE__, "bottom: OnTBSelectSheet");
}

static void rotate(frame_records* r)
{
    session_info* s = r->session;
    view* v = r->main_view;
    vector* m = r->measuring;
    trace(r, __LINE__, "about to rotate");
    if (!s->input_allowed)
        return;
    // Keep the remembered point on the same spot of the sheet.
    geom_point sheet_point;
    // Must run while xform still holds the old rotation. The geom_rotate_point at the end uses the
    // new one, so the point leaves and re-enters screen orientation through a sheet position that
    // the turn does not affect.
    geom_unrotate_point(&v->xform, m->remembered_point, &sheet_point);
    vector_grid__rotate(m);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, nullptr, nullptr);
    image_rotate_flag(s, r->frame, v, m, 0, 1);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, nullptr, nullptr);
    // Storing the rotation and syncing the vector and arc angles all read the view, so they have
    // to stay behind image_rotate_flag; earlier they would take over the old rotation.
    volume_store_rotate_flag(s, r->frame, v, v->xform.rotation, 0, 0, r->window);
    trace(r, __LINE__, "done rotate");
    vector__sync_rotation(v, m);
    vector_annot__window_close(s, r->frame, v, m);
    vector_arc__sync_angle(v, m);
    geom_rotate_point(&v->xform, sheet_point, &m->remembered_point);
    trace(r, __LINE__, "bottom of OnTBRotate");
}

// The input test sits in the single cases and not in front of the switch, because prior, next and
// undo pass straight on without one. `ctrl_only` matters to prior and next alone. A tool without a
// case does nothing after the sharpening.
void frame_toolbar_command(frame_records* r, int tool, int ctrl_only)
{
    frame_sharp_first(r);
    session_info* s = r->session;
    switch (tool) {
    case TOOL_HELP:
        open_help(r);
        break;
    case TOOL_PROJECTS:
        trace(r, __LINE__, "Top: OnTBSelectProject");
        if (s->input_allowed) {
            r->calls->modeless_close_all(false, false);
            measure_off(r);
            select_project(r->window);
        }
        break;
    case TOOL_SELECT:
        select_sheet(r);
        break;
    case TOOL_PRIOR:
        trace(r, __LINE__, "top: OnTBPrior");
        m_prior_sheet(s, r->frame, r->main_view, r->measuring, false, ctrl_only != 0, r->window);
        break;
    case TOOL_NEXT:
        trace(r, __LINE__, "top: OnTBNext");
        m_next_sheet(s, r->frame, r->main_view, r->measuring, nullptr, false, ctrl_only != 0,
                     r->window);
        break;
    case TOOL_ZOOM_100:
        zoom(r, -20001, "about to zoom one", "done zoom one");
        break;
    case TOOL_ZOOM_IN:
        zoom(r, 120, "about to zoom in", "done zoom in");
        break;
    case TOOL_ZOOM_OUT:
        zoom(r, -120, "about to zoom out", "done zoom out");
        break;
    case TOOL_ZOOM_FIT:
        zoom(r, -20000, "about to zoom all", "done zoom all");
        break;
    case TOOL_ROTATE:
        rotate(r);
        break;
    case TOOL_EXPORT:
        trace(r, __LINE__, "top: OnTBExport");
        if (s->input_allowed) {
            measure_off(r);
            modeless_close_to_print(r->window);
            m_download_dlg(r->window, 0);
        }
        break;
    case TOOL_MEASURE:
        trace(r, __LINE__, "top of OnTBMeasureGroup (Item Creator)");
        if (s->input_allowed) {
            m_run_item_creator_dlg(r->window);
            trace(r, __LINE__, "done OnTBMeasureGroup (Item Creator)");
        } else {
            trace(r, __LINE__, "");
        }
        break;
    case TOOL_ITEMS:
        trace(r, __LINE__, "top of OnTBMeasureItems");
        if (s->input_allowed) {
            measure_off(r);
            r->calls->modeless_close_all(false, false);
            items__open_dlg(r->window);
            trace(r, __LINE__, "done OnTBMeasureItems");
        }
        break;
    case TOOL_UNDO:
        vector_undo__point(s, r->frame, r->main_view, r->measuring);
        break;
    }
}

static int tool_id(const char* name)
{
    return wxXmlResource::GetXRCID(name);
}

// Moves undo, pan and context on or off the bar with the touch toggle. RemoveTool hands over the
// tool without deleting it, so a non-null pointer in frame_info means that the tool is off the bar
// and held here; InsertTool gives it back.
void frame_toolbar_touch(frame_records* r)
{
    frame_sharp_first(r);
    session_info* s = r->session;
    frame_info* f = r->frame;
    wxToolBarBase* bar = f->toolbar;
    if (!bar)
        return;
    s->touch_mode = bar->GetToolState(tool_id("ID_Touch")) ? 1 : 0;
    if (s->touch_mode) {
        // Bar position of the first returned tool: undo goes to 18, pan to 19 and context to 20.
        // In organizer mode they start at 16, two lower, which matches the two measure tools that
        // toolbar_remove_measure_tools can take out in front of them.
        int first = s->organizer_mode ? 16 : 18;
        wxToolBarToolBase* kept[] = {f->undo_tool, f->pan_tool, f->context_tool};
        for (int i = 0; i < 3; i++)
            if (kept[i])
                bar->InsertTool(first + i, kept[i]);
        // Inserted tools show up only after Realize.
        bar->Realize();
        // The bar owns the tools again. Cleared pointers let the next switch-off remove them
        // afresh.
        f->undo_tool = f->pan_tool = f->context_tool = nullptr;
        return;
    }
    // Both toggles and their modes are switched off before the tools leave the bar, otherwise a
    // pan or context mode could stay on with no button to end it.
    bar->ToggleTool(tool_id("ID_Pan"), false);
    bar->ToggleTool(tool_id("ID_Context"), false);
    s->pan_mode = 0;
    s->context_mode = 0;
    // RemoveTool returns null for a tool that is not on the bar, so without this test a second
    // switch-off would overwrite the held pointer and lose the tool. The same holds for the two
    // below.
    if (!f->undo_tool)
        f->undo_tool = bar->RemoveTool(tool_id("ID_Undo"));
    if (!f->pan_tool)
        f->pan_tool = bar->RemoveTool(tool_id("ID_Pan"));
    if (!f->context_tool)
        f->context_tool = bar->RemoveTool(tool_id("ID_Context"));
}

// Reads toggle `mine` into *my_mode; when it is now on, turns `other` off.
static void exclusive_toggle(frame_records* r, const char* mine, uint8_t* my_mode,
                             const char* other, uint8_t* other_mode)
{
    wxToolBarBase* bar = r->frame->toolbar;
    if (!bar)
        return;
    *my_mode = bar->GetToolState(tool_id(mine)) ? 1 : 0;
    // ToggleTool changes the button without sending a command event, so the other mode has to be
    // cleared by hand. With context on, pressing pan ends with pan 1 and context 0; releasing pan
    // leaves context as it was.
    if (*my_mode && *other_mode) {
        bar->ToggleTool(tool_id(other), false);
        *other_mode = 0;
    }
}

void frame_toolbar_pan(frame_records* r)
{
    frame_sharp_first(r);
    exclusive_toggle(r, "ID_Pan", &r->session->pan_mode, "ID_Context", &r->session->context_mode);
}

void frame_toolbar_context(frame_records* r)
{
    frame_sharp_first(r);
    exclusive_toggle(r, "ID_Context", &r->session->context_mode, "ID_Pan", &r->session->pan_mode);
}

// Both directions can be repeated: removing skips a tool that is already held, and putting back
// does nothing unless both tools are held.
void toolbar_remove_measure_tools(bool remove, frame_info* f)
{
    wxToolBarBase* bar = f->toolbar;
    if (!bar)
        return;
    if (remove) {
        if (!f->item_creator_tool)
            f->item_creator_tool = bar->RemoveTool(tool_id("ID_Measure"));
        if (!f->item_summary_tool)
            f->item_summary_tool = bar->RemoveTool(tool_id("ID_Items"));
        return;
    }
    if (!f->item_creator_tool || !f->item_summary_tool)
        return;
    // The creator goes in first, because position 14 for the summary counts the creator already
    // standing at 13.
    bar->InsertTool(13, f->item_creator_tool);
    bar->InsertTool(14, f->item_summary_tool);
    bar->Realize();
    f->item_creator_tool = nullptr;
    f->item_summary_tool = nullptr;
}

// True comes back only when no branch took the key and vector_key returned 0. False covers keys
// that were used as well as keys dropped for blocked input or Alt.
bool frame_on_char(frame_records* r, int key_code, int modifiers)
{
    frame_sharp_first(r);
    session_info* s = r->session;
    if (!s->input_allowed)
        return false;
    // An active text box gets the key before the shortcuts below, so that letters such as X and P
    // are typed into it instead of opening a window.
    if (r->measuring->textbox_active) {
        vector_annot__key_char(s, r->frame, r->main_view, r->measuring, key_code, modifiers);
        return false;
    }
    // Compares for equality, so just Alt on its own is dropped; Alt together with Ctrl goes on to
    // the tests below.
    if (modifiers == KEY_MOD_ALT)
        return false;
    // Ctrl+F can arrive as the control character 6, F being the sixth letter, or as the plain
    // letter code 70.
    if ((modifiers & KEY_MOD_CTRL) && (key_code == 6 || key_code == 70)) {
        m_open_find_window(r->window);
        return false;
    }
    if (key_code == 'X' || key_code == 'x') {
        m_run_symbol_design_dlg(r->window, 0, 1);
        return false;
    }
    if (key_code == 'P' || key_code == 'p') {
        debug_offer_do_dlg(r->window);
        return false;
    }
    char line[60];
    // The fixed text takes 26 characters and an int at most 11, so the line with its end fits the
    // 60 bytes.
    snprintf(line, sizeof line, "top of OnChar, key_code = %d", key_code);
    trace(r, __LINE__, line);
    if (vector_key(s, r->frame, r->main_view, r->measuring, key_code))
        return false;
    trace(r, __LINE__, "done OnChar");
    return true;
}

void frame_on_key(frame_records* r, int key_code, bool down)
{
    frame_sharp_first(r);
    if (key_code == WXK_CONTROL) {
        // An active measuring mode has first claim on Ctrl, and the ruler gets it only when no
        // mode is active. `down` is passed on, so both press and release reach the same choice.
        if (vector__mode_active(r->measuring))
            vector__control_key(r->session, r->frame, r->main_view, r->measuring, down);
        else if (r->frame->ruler_shown)
            vector_ruler__drag(r->session, r->frame, r->main_view, down);
    }
    trace(r, __LINE__, "done OnKey");
}

void frame_key_shortcut(frame_records* r, int key_code)
{
    frame_sharp_first(r);
    session_info* s = r->session;
    // Tested ahead of the organizer block because the scale window opens in organizer mode too,
    // with mode 4 in place of 1.
    if (key_code == '7') {
        r->calls->modeless_close_all(false, false);
        m_measure_scale_open(r->window, s->organizer_mode ? 4 : 1);
        return;
    }
    // Other keys leave here, so the organizer notice below appears only for the four measuring
    // keys.
    if (key_code != '1' && key_code != '4' && key_code != '5' && key_code != '6')
        return;
    if (s->organizer_mode) {
        MessageBox_replace(
            _("The measuring tool is currently disabled, go to Kendavor Document Center options "
              "to enable.")
                .utf8_str(),
            app_title(1, nullptr), MB_OK | MB_ICON_INFORMATION, r->frame->window);
        return;
    }
    if (key_code == '1') {
        r->calls->modeless_close_all(true, false);
        m_run_measure_tool_dlg(r->window, 1);
    } else if (key_code == '4') {
        m_run_item_creator_dlg(r->window);
    } else if (key_code == '5') {
        r->calls->modeless_close_all(false, false);
        items__open_dlg(r->window);
    } else {
        measure_mini_dialog_open(r->window);
    }
}

// Puts `bitmap` on the clipboard. False when the clipboard could not be
// opened (the failure is then shown in status field 0).
static bool clipboard_put(frame_records* r, const wxBitmap& bitmap)
{
    // A bitmap that is not valid ends here before Open is tried, so there is nothing to close on
    // this path. It shows the same status text as a clipboard that is in use.
    if (!bitmap.IsOk() || !wxTheClipboard->Open()) {
        bridge_status_text(r->frame->window, 0,
                           _("The image could not be copied: the clipboard is not available")
                               .utf8_str());
        return false;
    }
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    // Asks the system to keep the image available after the program has ended.
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return true;
}

void frame_copy_view(frame_records* r)
{
    frame_sharp_first(r);
    trace(r, __LINE__, "OnCopyView, top");
    // Before a client bitmap exists the command only leaves its trace lines.
    if (r->main_view->client_bmp)
        clipboard_put(r, *r->main_view->client_bmp);
    trace(r, __LINE__, "OnCopyView, bottom");
}

void frame_copy_rectangle(frame_records* r)
{
    frame_sharp_first(r);
    // Only the selection starts here; the copying is done by copy_view_rect_to_clipboard, which
    // reads the region from the same measuring vector.
    vector_select__start(r->measuring, 2);
    bridge_status_text(r->frame->window, 0,
                       _("Draw rectangle to select partial view to copy to clipboard (With two "
                         "separate clicks, press \"3\" to Undo)")
                           .utf8_str());
}

// The part of the view's client bitmap that shows sheet rectangle `region`.
static wxBitmap cut_from_view(const view* v, const geom_rect& region)
{
    // Two opposite corners are enough, since a quarter turn keeps the sides upright or level. Each
    // corner is turned first and then placed on the screen with the view's zoom and margins.
    geom_point corners[2] = {{region.x, region.y},
                             {region.x + region.width, region.y + region.height}};
    geom_point screen[2];
    for (int i = 0; i < 2; i++) {
        geom_point turned;
        geom_rotate_point(&v->xform, corners[i], &turned);
        image_sheet_to_screen(&v->xform, geom_point{v->margin_x, v->margin_y}, turned, &screen[i]);
    }
    geom_rect shown;
    // After a turn the first corner need not be the upper left one any more, so the rectangle is
    // built anew from both points.
    vector__rect_from_points(screen[0], screen[1], &shown);
    if (!v->client_bmp || !v->client_bmp->IsOk())
        return wxBitmap();
    // Screen positions become positions inside the bitmap: a left edge at 120 with the bitmap
    // starting at 100 gives 20.
    wxRect part(shown.x - v->client_bmp_x, shown.y - v->client_bmp_y, shown.width, shown.height);
    // GetSubBitmap needs a part that lies wholly within the bitmap. A region scrolled out of view
    // leaves nothing, and the invalid bitmap returned then makes clipboard_put report the failure.
    part.Intersect(wxRect(0, 0, v->client_bmp->GetWidth(), v->client_bmp->GetHeight()));
    if (part.IsEmpty())
        return wxBitmap();
    return v->client_bmp->GetSubBitmap(part);
}

// Returns 0 on each path, so the result does not tell whether anything was copied; the user learns
// it from the status text.
int copy_view_rect_to_clipboard(frame_records* r)
{
    session_info* s = r->session;
    view* v = r->main_view;
    geom_rect region;
    if (!vector_select__region_clamped(r->measuring, v->xform.image_w, v->xform.image_h, &region,
                                       0))
        return 0;
    double area = (double)region.width * region.height;
    if (area <= 0)
        return 0;
    // The zoom counts once for the width and once for the height. A region of 1000 x 800 sheet
    // pixels at zoom 0.5 covers 800000 x 0.25 = 200000 screen pixels.
    double screen_area = area * v->xform.zoom * v->xform.zoom;
    bool copied;
    // A region of handy size is cut from what is on view; a smaller or larger one is rendered
    // again at a scale of its own.
    if (screen_area >= 300000 && screen_area <= 1000000) {
        copied = clipboard_put(r, cut_from_view(v, region));
    } else {
        // The root turns a ratio of areas into a scale for each side. The 1000 x 800 region at
        // zoom 0.5 is below 300000, so the scale is sqrt(350000 / 800000), about 0.66, giving
        // roughly 661 x 529 pixels. At zoom 1.5 it covers 1800000, and the scale becomes
        // sqrt(750000 / 800000), about 0.97.
        double scale = std::sqrt((screen_area < 300000 ? 350000.0 : 750000.0) / area);
        wxImage image = image_render_rect(s, r->frame, v, r->measuring, &v->images, region,
                                          scale, true);
        bool made = image.IsOk();
        // The region is in unturned sheet coordinates, so the rendered image is turned here to
        // match the view; the cut from the view is turned already.
        if (made)
            image_wx_rotate(image, v->xform.rotation);
        copied = clipboard_put(r, made ? wxBitmap(image) : wxBitmap());
    }
    // The selection ends even when the copy failed, and the refresh below redraws the view without
    // it.
    vector_select__clear_regions(r->measuring);
    // Written only on success, because clipboard_put has already put its failure text into the
    // same status field.
    if (copied)
        bridge_status_text(r->frame->window, 0, _("Image copied to Clipboard").utf8_str());
    image__refresh_all(s, r->frame, v, false);
    return 0;
}

void frame_on_size(frame_records* r, int client_w, int client_h)
{
    frame_sharp_first(r);
    session_info* s = r->session;
    frame_info* f = r->frame;
    // Size events can arrive while the window is still being built, before there is a canvas to
    // resize.
    if (!f->canvas)
        return;
    trace(r, __LINE__, "top of OnSize");
    r->calls->save_window_geometry();
    char line[100];
    snprintf(line, sizeof line, "new size = %d x %d, calling image_canvas_resize (main)", client_w,
             client_h);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, line, nullptr);
    // The canvas takes its new size first; the toolbar update, the grid fit and the repaint after
    // it all work from the resized view.
    image_canvas_resize(s, f, r->main_view, r->measuring, 0, client_w, client_h);
    update_toolbar(s, f, r->main_view, 0);
    vector_grid__fit_view(r->main_view, r->measuring);
    // During startup the view is not drawn from within the size event. The pending flag is set and
    // the one-shot repaint timer is started to do it later.
    if (s->startup_done) {
        image__refresh(s, f, r->main_view, nullptr, 1);
    } else {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "OnSize setting repaint timer",
                    nullptr);
        f->repaint_pending = 1;
        timer_start_once(f->timer_repaint, 1);
    }
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "done OnSize", nullptr);
}

void frame_on_move(frame_records* r)
{
    trace(r, __LINE__, "top of OnMove");
    // A move changes the window's place but not its picture, so saving the geometry is enough and
    // neither sharpening nor a refresh is needed.
    r->calls->save_window_geometry();
    trace(r, __LINE__, "done OnMove");
}

void frame_canvas_mouse(frame_records* r, wxMouseEvent& event)
{
    // Turning the wheel and moving the pointer go on with a burst; any
    // button acts on the sharp frame.
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MOUSEWHEEL && type != wxEVT_MOTION)
        frame_sharp_first(r);
    // Wheel and motion events come here as well, without the sharpening. `wheel_correction` is
    // dereferenced for each event, so it must point to a value before the canvas gets its first
    // one.
    mouse__on_event(r->session, r->frame, r->main_view, r->measuring, *r->wheel_correction, event);
}

void frame_canvas_set_cursor(frame_records* r, wxSetCursorEvent& event)
{
    mouse__update_cursor(r->frame, event);
}

void frame_canvas_focus(frame_records* r, bool has_focus)
{
    r->measuring->canvas_focus = has_focus ? 1 : 0;
}

void set_focus_if_needed(wxWindow* window)
{
    // A window that already has the focus is left alone, which avoids needless focus changes; null
    // is ignored.
    if (window && wxWindow::FindFocus() != window)
        window->SetFocus();
}
