// The start-up pass that loads the user interface (see dialog_load.h).
#include "app/dialog_load.h"
#include "app/dialog_load_blanks.h"

#include "XRC_resource/ui_manifest.h"
#include "app/dialog_setup.h"
#include "app/glist_xml_handler.h"
#include "app/kendavor_dialog.h"
#include "app/toolbar_build.h"
#include "app/ui_find.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"

#include <cstring>
#include <memory>
#include <set>

#include <wx/config.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/fs_mem.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xh_bmpbt.h>
#include <wx/xrc/xh_bttn.h>
#include <wx/xrc/xh_chckb.h>
#include <wx/xrc/xh_chckl.h>
#include <wx/xrc/xh_choic.h>
#include <wx/xrc/xh_clrpicker.h>
#include <wx/xrc/xh_dlg.h>
#include <wx/xrc/xh_frame.h>
#include <wx/xrc/xh_grid.h>
#include <wx/xrc/xh_listb.h>
#include <wx/xrc/xh_listc.h>
#include <wx/xrc/xh_notbk.h>
#include <wx/xrc/xh_panel.h>
#include <wx/xrc/xh_radbt.h>
#include <wx/xrc/xh_radbx.h>
#include <wx/xrc/xh_scrol.h>
#include <wx/xrc/xh_sizer.h>
#include <wx/xrc/xh_slidr.h>
#include <wx/xrc/xh_spin.h>
#include <wx/xrc/xh_stbmp.h>
#include <wx/xrc/xh_stbox.h>
#include <wx/xrc/xh_stlin.h>
#include <wx/xrc/xh_sttxt.h>
#include <wx/xrc/xh_text.h>
#include <wx/xrc/xh_toolb.h>
#include <wx/xrc/xh_tree.h>
#include <wx/xrc/xh_unkwn.h>
#include <wx/xrc/xmlres.h>

// Made by the resource compiler from the generated document.
extern void InitXmlResource();

namespace {

// This name serves twice: as the toolbar's resource name, and as the document whose loading shows
// that the embedded interface is present.
const char* const main_toolbar_name = "main_toolbar";

// Where the resource compiler put the document of the window `name`
// (XRC_resource/embed_windows.py).
std::string document_of(const char* name)
{
    // For "DLG_Print" this gives "memory:XRC_resource/resource$DLG_Print.window.xrc". The pattern
    // has to match the names under which the documents were embedded.
    return std::string("memory:XRC_resource/resource$") + name + ".window.xrc";
}

// Ids that the pass gives to windows it makes itself.
const int sheet_name_text_id = -31780;
// The frame receives the worker timer's events under this id, so it must differ from the ids of
// the frame's other timers.
const int timer_worker_id = -31792;

// The first error is kept and later ones are dropped, so the text names the cause and not what
// followed from it. A null `error` is allowed for a caller that only wants the result. Returning
// false lets callers fail in one statement.
bool fail(std::string* error, const std::string& text)
{
    if (error && error->empty())
        *error = text;
    return false;
}

} // namespace

// The six dialog fonts, made from the frame's font after the size step.
struct ui_dialog_fonts {
    // The host keeps one set of these, so a window loaded on demand much later gets the same fonts
    // as one made at the start.
    wxFont base, bold, large, heading, small, small_bold;
};

namespace {

using dialog_fonts = ui_dialog_fonts;

// The windows the start itself needs: the bitmap holder's pictures are
// painted on the canvas (the PDF page hints, the history corner) and are
// the large toolbar's.
const char* const made_at_start[] = {"DLG_BitmapHost"};

// The change may be negative, and it is added to the fractional size, so 9.5 points less 2 gives
// 7.5 without rounding. The font passed in is not altered.
wxFont changed_by(const wxFont& font, double points)
{
    wxFont out(font);
    out.SetFractionalPointSize(font.GetFractionalPointSize() + points);
    return out;
}

dialog_fonts make_fonts(wxFrame* frame, const ui_display& display)
{
    // The frame's own font is changed first, because the six fonts are derived from it. With a 10
    // point frame font and a change of 2, base and bold are 12 points, large and heading 13, small
    // 10 and small_bold 11.
    int change = dialog_load__font_change(display.font_sizing, display.width, display.height, display.scale);
    if (change != 0)
        frame->SetFont(changed_by(frame->GetFont(), change));
    dialog_fonts f;
    f.base = frame->GetFont();
    f.bold = f.base.Bold();
    f.large = changed_by(f.base, 1);
    f.heading = changed_by(f.bold, 1);
    f.small = changed_by(f.base, -2);
    f.small_bold = changed_by(f.bold, -1);
    return f;
}

// The base font has no name here: a control without a font in the manifest is passed over by the
// caller and keeps the one it has.
const wxFont* font_named(const dialog_fonts& f, const char* name)
{
    if (strcmp(name, "heading") == 0) return &f.heading;
    if (strcmp(name, "bold") == 0) return &f.bold;
    if (strcmp(name, "large") == 0) return &f.large;
    if (strcmp(name, "small") == 0) return &f.small;
    if (strcmp(name, "small_bold") == 0) return &f.small_bold;
    return nullptr;
}

// The fonts and list columns the manifest gives the controls of `window`.
bool apply_fonts_and_columns(wxWindow* window, const char* name, const dialog_fonts& fonts,
                             std::string* error)
{
    // The table holds the controls of all windows, so the entries of other windows are skipped. A
    // listed control that the window lacks fails the load, with the text left by ui_find.
    for (int i = 0; i < ui_control_count; i++) {
        const ui_control_entry& c = ui_controls[i];
        if (!c.font || strcmp(c.window, name) != 0)
            continue;
        wxWindow* control = ui_find<wxWindow>(window, c.name, error);
        if (!control)
            return false;
        control->SetFont(*font_named(fonts, c.font));
    }
    const char* list_name = nullptr;
    wxGenericListCtrl* list = nullptr;
    int column = 0;
    int client_width = 0;
    for (int i = 0; i < ui_column_count; i++) {
        const ui_column_entry& col = ui_columns[i];
        if (strcmp(col.window, name) != 0)
            continue;
        // A new list name restarts the column index and measures the list again, so the entries of
        // one list have to stand together in the table. Their order there is the order of the
        // columns.
        if (!list_name || strcmp(list_name, col.list) != 0) {
            list_name = col.list;
            list = ui_find<wxGenericListCtrl>(window, col.list, error);
            if (!list)
                return false;
            column = 0;
            // The width is taken once, before the first column goes in, so that the fractions of a
            // list all refer to the same width.
            client_width = list->GetClientSize().GetWidth();
        }
        list->InsertColumn(column++, wxString::FromUTF8(col.title), wxLIST_FORMAT_LEFT,
                           dialog_load__column_width(client_width, col.fraction));
    }
    return true;
}

const ui_window_slot* slot_named(const ui_load_host* host, const char* name)
{
    for (int i = 0; i < host->slot_count; i++)
        if (strcmp(host->slots[i].name, name) == 0)
            return &host->slots[i];
    return nullptr;
}

// Hides the window's own close buttons: the dialogs are closed through
// their caption's close box and their own buttons.
bool hide_close_buttons(wxWindow* window, const char* name, std::string* error)
{
    // The whole table is walked, as a window may have more than one entry.
    for (int i = 0; i < ui_hide_close_count; i++) {
        if (strcmp(ui_hide_close[i].window, name) != 0)
            continue;
        wxWindow* button = ui_find<wxWindow>(window, ui_hide_close[i].control, error);
        if (!button)
            return false;
        button->Hide();
    }
    return true;
}

// The steps depend on each other: the parent must exist, then the document be loaded, then the
// window be made and stored in its member, and only then are its texts, fonts, columns and buttons
// adjusted.
bool load_window(ui_load_host* host, const ui_window_entry& entry, const ui_window_slot& member,
                 std::string* error)
{
    const dialog_fonts& fonts = *host->fonts;
    wxWindow* parent = host->frame;
    // A parent that is itself a window is loaded first through dialog_load__window, which may come
    // back here for that one's parent. The chain ends at an entry whose parent is "frame".
    if (strcmp(entry.parent, "frame") != 0) {
        if (!dialog_load__window(host, entry.parent, error))
            return false;
        parent = dialog_load__slot(host, entry.parent);
        if (!parent || !parent->GetHandle())
            return fail(error, std::string("The window \"") + entry.name + "\" needs its parent \"" +
                                   entry.parent + "\" loaded first.");
    }
    if (!dialog_load__resource(entry.name, error))
        return false;
    // The bitmap holder is never shown and raises no events.
    bool holder = strcmp(entry.name, "DLG_BitmapHost") == 0;
    bool loaded = false;
    wxTopLevelWindow* window = nullptr;
    // The class named in the manifest and the kind of the member must agree. When they do not,
    // neither branch runs, `window` stays null and the load fails below.
    if (strcmp(entry.load, "KendavorModeless") == 0 && member.modeless) {
        auto* frame = new KendavorModeless;
        frame->owner = host->owner;
        // The font is set before the resource creates the window, so that it is already in place
        // while the controls are made.
        frame->SetFont(fonts.base);
        loaded = wxXmlResource::Get()->LoadFrame(frame, parent, entry.name);
        window = frame;
        // The member is set only after a successful load, since a member that is not null is what
        // marks the window as loaded.
        if (loaded)
            *member.modeless = frame;
    } else if (strcmp(entry.load, "KendavorDialog") == 0 && member.dialog) {
        auto* dialog = new KendavorDialog;
        // The holder gets neither an owner nor the base font.
        if (!holder) {
            dialog->owner = host->owner;
            dialog->SetFont(fonts.base);
        }
        loaded = wxXmlResource::Get()->LoadDialog(dialog, parent, entry.name);
        window = dialog;
        if (loaded)
            *member.dialog = dialog;
    }
    if (!loaded) {
        // Nothing holds it: a window half made goes as windows go.
        if (window && window->GetHandle())
            window->Destroy();
        else
            delete window;
        return fail(error, std::string("The window \"") + entry.name +
                               "\" could not be loaded from the user interface document.");
    }
    dialog_load__restore_leading_blanks(window, entry.name);
    // The chain stops at the first step that fails, and that step's text remains in `error`. The
    // list columns are in place before the window's own set-up runs.
    return apply_fonts_and_columns(window, entry.name, fonts, error) &&
           dialog_setup__window(host, entry.name, window, error) &&
           hide_close_buttons(window, entry.name, error);
}

// Every window of the load order has a member and a resource: a document
// or a frame that lacks one stops the start rather than a later click.
bool check_windows(const ui_load_host* host, std::string* error)
{
    for (int i = 0; i < ui_load_order_count; i++) {
        const char* name = ui_load_order[i];
        if (!ui_window_find(name) || !slot_named(host, name))
            return fail(error, std::string("The main frame has no member for the window \"") + name + "\".");
        wxFileSystem fs;
        // This only opens the document to see that it is there; it is parsed when the window is
        // loaded. The temporary pointer frees the opened file at once.
        if (!std::unique_ptr<wxFSFile>(fs.OpenFile(document_of(name))))
            return fail(error, std::string("The window \"") + name + "\" is not in the user interface document.");
    }
    return true;
}

void make_status_bar(ui_load_host* host, const ui_display& display)
{
    // A status bar the frame already has is reused, so a second pass does not add another.
    wxStatusBar* bar = host->frame->GetStatusBar();
    if (!bar)
        bar = host->frame->CreateStatusBar(1, wxSTB_DEFAULT_STYLE | wxFULL_REPAINT_ON_RESIZE);
    int pixel_height = dialog_load__status_pixel_height(host->info->display_width);
    if (pixel_height > 0) {
        wxFont font = bar->GetFont();
        // A width of 0 leaves the character width to the font system; only the height is fixed.
        font.SetPixelSize(wxSize(0, pixel_height));
        bar->SetFont(font);
        wxSize best = bar->GetBestSize();
        bar->SetSize(bar->GetPosition().x, bar->GetPosition().y, best.GetWidth(), best.GetHeight() + 5);
    }
    double f = dialog_load__status_scale(host->info->display_width, pixel_height, display.scale);
    // The first field takes the room the others leave. On a display 2560 wide the font height is
    // 25 and the factor 25 / 23 + 0.15, about 1.237, so the other fields are 346, 321 and 105
    // pixels wide.
    int widths[4] = {-1, (int)(280 * f), (int)(260 * f), (int)(85 * f)};
    int styles[4] = {wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
    bar->SetFieldsCount(4, widths);
    bar->SetStatusStyles(4, styles);
}

// Keeps a copy of the first 19 tools' 32-pixel bitmaps, in toolbar order.
void keep_small_bitmaps(session_info* session, wxToolBarBase* toolbar)
{
    // The old copy is deleted before it is replaced, so the pass can be repeated. A place without
    // a tool stays null.
    for (int i = 0; i < 19; i++) {
        delete session->toolbar_small_bitmaps[i];
        session->toolbar_small_bitmaps[i] = nullptr;
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(i);
        if (!tool)
            continue;
        // A disabled tool is copied with its disabled picture, so the copy shows the tool as it is
        // at this moment.
        const wxBitmap& bitmap = tool->IsEnabled() ? tool->GetNormalBitmap() : tool->GetDisabledBitmap();
        // The session owns this copy until dialog_load__release_kept_bitmaps deletes it.
        session->toolbar_small_bitmaps[i] = new wxBitmap(bitmap);
    }
}

// Reads /UserPreferences/LargeToolbar, deciding and storing it the first time.
void decide_toolbar_size(ui_load_host* host)
{
    session_info* s = host->session;
    long value = -1;
    if (s->config)
        s->config->Read("/UserPreferences/LargeToolbar", &value, -1L);
    // The value -1 means that nothing is stored yet. Without a configuration object the size is
    // decided anew at each start.
    if (value == -1) {
        // Sixteen horizontal dialog units are four average character widths, so this measures the
        // frame's font: 10 pixels a character give 40 and keep the small toolbar, 11 give 44 and
        // choose the large one. Failing that, a display wider than 2500 also chooses it.
        wxSize unit = host->frame->ConvertDialogToPixels(wxSize(16, 10));
        value = unit.GetWidth() > 41 ? 1 : (host->info->display_width > 2500 ? 1 : 0);
        if (s->config) {
            s->config->Write("/UserPreferences/LargeToolbar", value);
            // Flushing writes the choice to the file now and not at exit.
            s->config->Flush();
        }
    }
    s->large_toolbar = (int32_t)value;
}

// RemoveTool takes a tool off the bar without deleting it, so the pointers kept in frame_info stay
// usable for putting the tools back. The caller must realize the toolbar afterwards.
bool take_off_tools(frame_info* info, std::string* error)
{
    struct {
        const char* name;
        wxToolBarToolBase** field;
    } tools[] = {{"ID_Touch", &info->touch_tool}, {"ID_Undo", &info->undo_tool},
                 {"ID_Pan", &info->pan_tool}, {"ID_Context", &info->context_tool}};
    for (auto& t : tools) {
        *t.field = info->toolbar->RemoveTool(wxXmlResource::GetXRCID(t.name));
        // A tool that is not found stops the pass; those before it in the table are already off
        // the bar.
        if (!*t.field)
            return fail(error, std::string("The tool \"") + t.name + "\" is missing from main_toolbar.");
    }
    return true;
}

} // namespace

// Returns the points to add to the frame's font. Setting -1 chooses by the display size in logical
// pixels; 0, 2 and 3 are fixed steps, and 1 or an unknown value changes nothing.
int dialog_load__font_change(int font_sizing, int width, int height, double scale)
{
    switch (font_sizing) {
    case -1: {
        // A scale of zero or less would spoil the divisions below, so it counts as 1.
        if (scale <= 0)
            scale = 1;
        double w = width / scale;
        double h = height / scale;
        // One short side is enough for a smaller step, while the largest step needs both sides. At
        // scale 1, 1024 x 768 gives -2, 1366 x 768 gives 0 and 2560 x 1440 gives 4; 3840 x 2160 at
        // scale 2 counts as 1920 x 1080 and gives 2.
        if (w < 1100 || h < 675)
            return -2;
        if (w < 1480 || h < 880)
            return 0;
        if (w >= 2200 && h >= 1000)
            return 4;
        return 2;
    }
    case 0:
        return -2;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

// The limits take in 3840 and 2560 themselves. A result of 0 tells make_status_bar to leave the
// font alone.
int dialog_load__status_pixel_height(int display_width)
{
    if (display_width > 3839)
        return 26;
    if (display_width > 2559)
        return 25;
    return 0;
}

double dialog_load__status_scale(int display_width, int pixel_height, double display_scale)
{
    // Here the fields grow with the font height set for wide displays, not with the display scale:
    // height 26 gives about 1.28. In all other cases the display scale is used as it is.
    if (display_width > 2559 && pixel_height > 0)
        return pixel_height / 23.0 + 0.15;
    return display_scale;
}

int dialog_load__column_width(int client_width, double fraction)
{
    // The cast cuts the fraction off: 250 pixels at 0.35 are 87.5 and give 87. Rounding up could
    // make the columns wider than the list.
    return (int)(client_width * fraction);
}

int dialog_load__host_bitmap_side(bool large_display)
{
    return large_display ? 80 : 50;
}

// Each pointer is set to null after its delete, so a second call finds nothing to free and a later
// pass can fill the places again.
void dialog_load__release_kept_bitmaps(session_info* session, vector* vec)
{
    for (wxBitmap*& bitmap : vec->annot_tool_bitmaps) {
        delete bitmap;
        bitmap = nullptr;
    }
    for (wxBitmap*& bitmap : vec->kenda_start_bitmaps) {
        delete bitmap;
        bitmap = nullptr;
    }
    delete vec->grid_chained_bitmap;
    vec->grid_chained_bitmap = nullptr;
    for (wxBitmap*& bitmap : session->toolbar_small_bitmaps) {
        delete bitmap;
        bitmap = nullptr;
    }
    // The list holds the addresses of the three session members, so that the loop can clear the
    // members themselves.
    for (wxBitmap** bitmap :
         {&session->pdf_down_bitmap, &session->pdf_next_bitmap, &session->history_bitmap}) {
        delete *bitmap;
        *bitmap = nullptr;
    }
}

// Null has two meanings here: the frame has no such member, or the window is not loaded yet.
// dialog_load__window tells them apart with its own checks.
wxTopLevelWindow* dialog_load__slot(const ui_load_host* host, const char* name)
{
    const ui_window_slot* s = host ? slot_named(host, name) : nullptr;
    if (!s)
        return nullptr;
    if (s->dialog)
        return *s->dialog;
    return s->modeless ? *s->modeless : nullptr;
}

bool dialog_load__is_loaded_window(const char* name)
{
    for (int i = 0; i < ui_load_order_count; i++)
        if (strcmp(ui_load_order[i], name) == 0)
            return true;
    return false;
}

// Calling this for a window that is already loaded costs only the lookup and succeeds, so callers
// need not ask first. Parents are loaded through it as well.
bool dialog_load__window(ui_load_host* host, const char* name, std::string* error)
{
    if (dialog_load__slot(host, name))
        return true;
    const ui_window_entry* entry = ui_window_find(name);
    const ui_window_slot* member = slot_named(host, name);
    if (!entry || !member || !dialog_load__is_loaded_window(name))
        return fail(error, std::string("The main frame has no member for the window \"") + name + "\".");
    // The fonts are made by dialog_load__run, so their absence shows that the start-up pass has
    // not come that far.
    if (!host->fonts)
        return fail(error, std::string("The window \"") + name +
                               "\" was asked for before the user interface was loaded.");
    if (host->session)
        report__log(host->session->log_path, __FILE__, __LINE__, REPORT_TRACE, "loading window", name);
    return load_window(host, *entry, *member, error);
}

// Windows made earlier, at the start or as another's parent, are passed over. The first failure
// ends the loop, and the windows loaded before it stay.
bool dialog_load__all(ui_load_host* host, std::string* error)
{
    for (int i = 0; i < ui_load_order_count; i++)
        if (!dialog_load__window(host, ui_load_order[i], error))
            return false;
    return true;
}

// A name outside the load order is ignored without a report, so this can be called with any window
// name. A real failure goes to the host's on_failure, as there is no result to test.
void dialog_load__on_demand(ui_load_host* loader, const char* name)
{
    if (!loader || !name || !dialog_load__is_loaded_window(name))
        return;
    std::string error;
    if (!dialog_load__window(loader, name, &error) && loader->on_failure)
        loader->on_failure(error);
}

void dialog_load__register_handlers()
{
    // The resource object is shared by the process and takes ownership of its handlers; without
    // this guard a second pass would add each of them again.
    static bool done = false;
    if (done)
        return;
    done = true;
    wxXmlResource* res = wxXmlResource::Get();
    // A control class without a handler here cannot be built from a document. A new kind of
    // control in the interface therefore needs its handler, and the header for it, added to this
    // list.
    res->AddHandler(new wxUnknownWidgetXmlHandler);
    res->AddHandler(new wxBitmapXmlHandler);
    res->AddHandler(new wxIconXmlHandler);
    res->AddHandler(new wxDialogXmlHandler);
    res->AddHandler(new wxPanelXmlHandler);
    res->AddHandler(new wxSizerXmlHandler);
    res->AddHandler(new wxFrameXmlHandler);
    res->AddHandler(new wxBitmapButtonXmlHandler);
    res->AddHandler(new wxStdDialogButtonSizerXmlHandler);
    res->AddHandler(new wxButtonXmlHandler);
    res->AddHandler(new wxCheckBoxXmlHandler);
    res->AddHandler(new wxCheckListBoxXmlHandler);
    res->AddHandler(new wxChoiceXmlHandler);
    res->AddHandler(new wxColourPickerCtrlXmlHandler);
    res->AddHandler(new wxGridXmlHandler);
    res->AddHandler(new wxListBoxXmlHandler);
    res->AddHandler(new wxListCtrlXmlHandler);
    res->AddHandler(new wxNotebookXmlHandler);
    res->AddHandler(new wxRadioBoxXmlHandler);
    res->AddHandler(new wxRadioButtonXmlHandler);
    res->AddHandler(new wxScrollBarXmlHandler);
    res->AddHandler(new wxSliderXmlHandler);
    res->AddHandler(new wxSpinCtrlXmlHandler);
    res->AddHandler(new wxStaticBitmapXmlHandler);
    res->AddHandler(new wxStaticBoxXmlHandler);
    res->AddHandler(new wxStaticLineXmlHandler);
    res->AddHandler(new wxStaticTextXmlHandler);
    res->AddHandler(new wxTextCtrlXmlHandler);
    res->AddHandler(new wxToolBarXmlHandler);
    res->AddHandler(new wxTreeCtrlXmlHandler);
    res->AddHandler(new wxgListCtrlXmlHandler);
}

bool dialog_load__init_resource(std::string* error)
{
    // The documents live for the whole run; a second pass (the tests load
    // the interface more than once) finds them in place.
    static bool registered = false;
    if (!registered) {
        InitXmlResource();
        registered = true;
    }
    // The toolbar document is tried first, with no error text wanted. Only when that fails is the
    // file opened again, to tell a missing document from one that does not parse.
    if (dialog_load__resource(main_toolbar_name, nullptr))
        return true;
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(document_of(main_toolbar_name)));
    if (!file)
        return fail(error, "The user interface document is not in the program.");
    return fail(error, "The user interface document does not parse.");
}

bool dialog_load__resource(const char* name, std::string* error)
{
    // The resource object is the process's: a document loaded stays loaded.
    static std::set<std::string> loaded;
    // Only names that loaded successfully are in the set, so a document that failed is tried again
    // at the next call.
    if (loaded.count(name))
        return true;
    const std::string path = document_of(name);
    {
        // The inner block closes the file before the resource object opens the same path. The
        // check gives a missing document its own message, apart from one that does not parse.
        wxFileSystem fs;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(path));
        if (!file)
            return fail(error, std::string("The window \"") + name + "\" is not in the user interface document.");
    }
    // A document that does not parse is only logged by the toolkit: the
    // window it should hold is then missing.
    wxXmlResource* resource = wxXmlResource::Get();
    if (!resource->Load(path) || !resource->GetResourceNode(name))
        return fail(error, std::string("The window \"") + name +
                               "\" could not be loaded from the user interface document.");
    loaded.insert(name);
    return true;
}

// The order matters: handlers before any document, fonts before any window, the bitmap holder
// before the large toolbar, and the small bitmap copies before tools are rebuilt or removed. A
// failure returns at once and leaves what was already made in place.
bool dialog_load__run(ui_load_host* host, const ui_display& display, std::string* error)
{
    // The text must start empty, because fail writes only into an empty one.
    error->clear();
    // This is set before any window is made, as the set-up of each window is given the host.
    host->large_display = display.large_display;
    dialog_load__register_handlers();
    if (!dialog_load__init_resource(error))
        return false;

    // All windows are checked here, although most are made later, so a missing one shows at the
    // start.
    if (!check_windows(host, error))
        return false;
    host->fonts = std::make_shared<dialog_fonts>(make_fonts(host->frame, display));

    wxToolBar* toolbar = wxXmlResource::Get()->LoadToolBar(host->frame, main_toolbar_name);
    if (!toolbar)
        return fail(error, "The window \"main_toolbar\" could not be loaded from the user interface document.");
    // Loading a toolbar with a frame as parent may already have attached it, so it is set only
    // when the frame does not have it.
    if (host->frame->GetToolBar() != toolbar)
        host->frame->SetToolBar(toolbar);
    host->info->toolbar = toolbar;
    host->info->toolbar_hold = 1;

    for (const char* name : made_at_start)
        if (!dialog_load__window(host, name, error))
            return false;

    // A host without a factory gets a plain window, so that the steps after this one have a canvas
    // in any case.
    host->info->canvas = host->create_canvas ? host->create_canvas(host->frame) : new wxWindow(host->frame, wxID_ANY);
    // With this style the toolkit does not erase the background first, so the paint handler must
    // cover the whole area itself.
    host->info->canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);

    make_status_bar(host, display);
    // The copies are taken by position from the toolbar as it was loaded, so this must come before
    // the large toolbar is built and before the four tools are taken off.
    keep_small_bitmaps(host->session, toolbar);
    decide_toolbar_size(host);
    if (host->session->large_toolbar != 0)
        m_build_toolbar(host->session, host->info, nullptr, 1, dialog_load__slot(host, "DLG_BitmapHost"));
    if (!take_off_tools(host->info, error))
        return false;
    // The sheet name's text starts empty and goes in after the tools are removed, which puts it at
    // the end of the bar. Realize then lays out all the changes together.
    toolbar->AddControl(new wxStaticText(toolbar, sheet_name_text_id, wxString()));
    toolbar->Realize();

    // A timer from an earlier pass is deleted first, which also stops it, so two never run side by
    // side.
    delete host->session->timer_worker;
    host->session->timer_worker = new wxTimer(host->frame, timer_worker_id);
    host->session->timer_worker->Start(5000, wxTIMER_CONTINUOUS);
    return true;
}

// This only reports the failure; ending the program is left to the caller. The log gets the bare
// error, while the box adds that the program cannot start and has no parent window.
void dialog_load__report_failure(const std::string& error, const char* log_path)
{
    report__log(log_path, __FILE__, __LINE__, REPORT_LEVEL_NONE, "user interface not loaded:", error.c_str());
    std::string text = error + "\n\nKendavor cannot start.";
    MessageBox_replace(text.c_str(), "Kendavor", MB_OK | MB_ICON_ERROR, nullptr);
}
