// The per-window set-up of the start-up pass (see dialog_setup.h).
#include "app/dialog_setup.h"

#include "XRC_resource/ui_manifest.h"
#include "app/dialog_escape.h"
#include "app/dialog_load.h"
#include "app/generic_list.h"
#include "app/kendavor_list_ctrl.h"
#include "app/ui_find.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_config.h"

#include <algorithm>
#include <cstring>

#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/statbmp.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

geom_point client_size(wxWindow* w)
{
    wxSize s = w->GetClientSize();
    return geom_point{s.GetWidth(), s.GetHeight()};
}

// Replaces the owned copy in `*slot` with a copy of `bitmap`.
void keep_copy(wxBitmap** slot, const wxBitmap& bitmap)
{
    delete *slot;
    *slot = new wxBitmap(bitmap);
}

bool setup_turbo_edit(ui_load_host*, wxWindow* window, std::string*)
{
    wxAcceleratorEntry entry(wxACCEL_CTRL, 'R', wxXmlResource::GetXRCID("ID_repeat"));
    window->SetAcceleratorTable(wxAcceleratorTable(1, &entry));
    return true;
}

bool setup_annotation(ui_load_host* host, wxWindow* window, std::string* error)
{
    static const char* const images[20] = {
        "gr_tool_highlight", "gr_tool_cloud", "gr_tool_line", "gr_tool_shapes", "gr_tool_stamp",
        "gr_check", "gr_exx", "gr_tool_textbox", "gr_tool_sheet_legend", "gr_single_line",
        "gr_polyline", "gr_shape_rectangle", "gr_shape_polygon", "gr_shape_circle",
        "gr_shape_ellipse", "gr_stamp_label", "gr_style_arrow", "gr_style_plain",
        "gr_style_double", "gr_style_dim"};
    auto* first = ui_find<wxStaticBitmap>(window, images[0], error);
    if (!first)
        return false;
    host->vec->annot_image_size = client_size(first);
    for (int i = 0; i < 20; i++) {
        auto* image = ui_find<wxStaticBitmap>(window, images[i], error);
        if (!image)
            return false;
        keep_copy(&host->vec->annot_tool_bitmaps[i], image->GetBitmap());
    }
    for (int i = 0; i < 6; i++) {
        std::string name = "kenda_start_" + std::to_string(i + 1);
        auto* button = ui_find<wxBitmapButton>(window, name.c_str(), error);
        if (!button)
            return false;
        keep_copy(&host->vec->kenda_start_bitmaps[i], button->GetBitmapLabel());
    }
    return true;
}

bool setup_bitmap_host(ui_load_host* host, wxWindow* window, std::string* error, bool large_display)
{
    struct {
        const char* name;
        wxBitmap** field;
    } copies[] = {{"pdf_down_bmp", &host->session->pdf_down_bitmap},
                  {"pdf_next_bmp", &host->session->pdf_next_bitmap},
                  {"history_bmp", &host->session->history_bitmap}};
    int side = dialog_load__host_bitmap_side(large_display);
    for (auto& c : copies) {
        auto* image = ui_find<wxStaticBitmap>(window, c.name, error);
        if (!image)
            return false;
        keep_copy(c.field, image->GetBitmap());
        wxImage scaled = (*c.field)->ConvertToImage();
        if (scaled.IsOk()) {
            scaled.Rescale(side, side, wxIMAGE_QUALITY_BICUBIC);
            keep_copy(c.field, wxBitmap(scaled));
        }
    }
    return true;
}

bool setup_annot_link(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* preview = ui_find<wxStaticBitmap>(window, "link_preview", error);
    if (!preview)
        return false;
    host->vec->link_preview_size = client_size(preview);
    return true;
}

bool setup_annot_multi_link(ui_load_host*, wxWindow* window, std::string* error)
{
    auto* url = ui_find<wxTextCtrl>(window, "link_url_multi", error);
    auto* description = ui_find<wxTextCtrl>(window, "link_description_multi", error);
    if (!url || !description)
        return false;
    url->MoveAfterInTabOrder(description);
    return true;
}

bool setup_compare_select(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* old_preview = ui_find<wxStaticBitmap>(window, "compare_old_preview", error);
    auto* new_preview = ui_find<wxStaticBitmap>(window, "compare_new_preview", error);
    if (!old_preview || !new_preview)
        return false;
    host->vec->compare_old_preview_size = client_size(old_preview);
    host->vec->compare_new_preview_size = client_size(new_preview);
    return true;
}

bool setup_symbol_design(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* canvas = ui_find<wxStaticBitmap>(window, "canvas", error);
    if (!canvas)
        return false;
    if (host->event_sink && host->symbol_canvas_mouse) {
        // The toolkit reports a press soon after a click as a double click.
        for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK})
            canvas->Connect(canvas->GetId(), type, host->symbol_canvas_mouse, nullptr,
                            host->event_sink);
    }
    wxSize s = canvas->GetClientSize();
    host->vec->symbol_canvas_size = dialog_setup__square(s.GetWidth(), s.GetHeight());
    return true;
}

// The Item Summary's list gets horizontal rules, and Escape closes the
// summary as its caption's close box does. The Generate Item Numbers list
// gets rules too, and a plain click there toggles a description's
// selection (the descriptions are picked one click each).
bool setup_item_summary(wxWindow* window, std::string* error)
{
    auto* list = ui_find<KendavorGenericList>(window, "ID_quantity_list", error);
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (!list || !dialog)
        return false;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_HRULES);
    dialog_escape_closes(dialog);
    return true;
}

bool setup_generate_item_nums(wxWindow* window, std::string* error)
{
    auto* list = ui_find<KendavorGenericList>(window, "new_items", error);
    if (!list)
        return false;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_HRULES);
    list->set_click_toggles(true);
    return true;
}

// The print-sheets list: horizontal rules, and a plain click toggles a
// row's selection (several sheets are picked one click each).
bool setup_print_sheets(wxWindow* window, std::string* error)
{
    auto* list = ui_find<KendavorGenericList>(window, "ID_print_sheets_list", error);
    if (!list)
        return false;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_HRULES);
    list->set_click_toggles(true);
    return true;
}

// The hidden-entries list: horizontal rules and a plain click toggles a
// row's selection; "Un-Hide Entries" (or "Hide Entries") is the affirmative
// button, so the close box and Escape act as it while it is enabled, and
// end the list as Cancel does while it is not.
bool setup_show_hidden(wxWindow* window, std::string* error)
{
    auto* list = ui_find<KendavorGenericList>(window, "hidden_entry_list", error);
    auto* act = ui_find<wxButton>(window, "unhide_entry", error);
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (!list || !act || !dialog)
        return false;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_HRULES);
    list->set_click_toggles(true);
    dialog->SetAffirmativeId(act->GetId());
    dialog->SetEscapeId(wxID_ANY);
    // The toolkit maps Escape only to an enabled button; the close box's
    // road covers the disabled one too.
    dialog_escape_closes(dialog);
    return true;
}

// The Kenda-Creator's resource size is a floor: the window is never
// smaller than its controls need.
bool setup_kenda_creator(wxWindow* window, std::string*)
{
    const wxSize floor = window->ConvertDialogToPixels(wxSize(200, 270));
    wxSize need = window->GetSizer() ? window->GetSizer()->ComputeFittingWindowSize(window)
                                     : window->GetBestSize();
    need.IncTo(floor);
    window->SetMinSize(need);
    window->SetSize(need);
    return true;
}

bool setup_grid(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* chained = ui_find<wxBitmapButton>(window, "chained", error);
    if (!chained)
        return false;
    keep_copy(&host->vec->grid_chained_bitmap, chained->GetBitmapLabel());
    return true;
}

// The two button labels without their resource line breaks, the red of the
// sheet-issues button and the drawing size of the group's symbol button.
bool setup_item_creator(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* new_group = ui_find<wxButton>(window, "ID_group_new", error);
    auto* library = ui_find<wxButton>(window, "ID_library", error);
    auto* issues = ui_find<wxButton>(window, "sheet_issues", error);
    auto* symbol = ui_find<wxBitmapButton>(window, "ID_group_symbol", error);
    if (!new_group || !library || !issues || !symbol)
        return false;
    new_group->SetLabel(wxGetTranslation("New Measurement Group"));
    library->SetLabel(wxGetTranslation("Kenda-Library"));
    issues->SetForegroundColour(wxColour(255, 0, 0, 255));
    wxSize size = symbol->GetClientSize();
    host->vec->group_symbol_size = geom_point{size.GetWidth() - 7, size.GetHeight() - 7};
    return true;
}

// The variables' value fields follow one another in the tab order, and each
// shows its variable's description when it takes the focus.
bool setup_vars(ui_load_host* host, wxWindow* window, std::string* error)
{
    wxWindow* previous = nullptr;
    for (int row = 1; row <= 12; row++) {
        const std::string name = "var_" + std::to_string(row) + "_value";
        auto* field = ui_find<wxTextCtrl>(window, name.c_str(), error);
        if (!field)
            return false;
        if (previous)
            field->MoveAfterInTabOrder(previous);
        previous = field;
        if (host->event_sink && host->vars_value_focus[row - 1])
            field->Connect(wxEVT_SET_FOCUS, host->vars_value_focus[row - 1], nullptr,
                           host->event_sink);
    }
    return true;
}

// The completion list has horizontal rules and a plain click toggles a
// row (several items are picked one click each); "Save" on one line.
bool setup_item_status(wxWindow* window, std::string* error)
{
    auto* list = ui_find<KendavorGenericList>(window, "status_item_list", error);
    auto* save = ui_find<wxButton>(window, "status_save", error);
    if (!list || !save)
        return false;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_HRULES);
    list->set_click_toggles(true);
    save->SetLabel(wxGetTranslation("Save"));
    return true;
}

// The arranged sheets: horizontal rules, and a plain click toggles a row,
// so a block is picked one click at a time.
bool setup_arrange_sheets(wxWindow* window, std::string* error)
{
    auto* list = ui_find<KendavorGenericList>(window, "ID_arrangesheets_list", error);
    if (!list)
        return false;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_HRULES);
    list->set_click_toggles(true);
    return true;
}

// The width to which the project information wraps, measured once.
bool setup_select_sheet(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* info = ui_find<wxStaticText>(window, "ID_project_info", error);
    if (!info)
        return false;
    host->session->project_info_width = info->GetClientSize().GetWidth() - 1;
    return true;
}

// The two image lists of the download tree: folder, open folder, file and
// PDF pictures, and the unchecked, mixed and checked states, of a side
// that follows the status line's height (at least 18 pixels).
bool setup_download_export(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* tree = ui_find<wxTreeCtrl>(window, "dl_file_tree", error);
    auto* status = ui_find<wxStaticText>(window, "dl_save_type_status", error);
    wxWindow* pictures = dialog_load__slot(host, "DLG_BitmapHost");
    if (!tree || !status)
        return false;
    const int side = std::max(18, (int)(0.47 * status->GetClientSize().GetHeight()));
    auto list_of = [&](std::initializer_list<const char*> names) {
        auto* list = new wxImageList(side, side, true);
        for (const char* name : names) {
            wxBitmap bitmap;
            wxWindow* found = pictures ? pictures->FindWindow(name) : nullptr;
            if (auto* image = dynamic_cast<wxStaticBitmap*>(found))
                bitmap = image->GetBitmap();
            if (!bitmap.IsOk())
                bitmap = wxBitmap(side, side);
            if (side > 18 || bitmap.GetWidth() != side || bitmap.GetHeight() != side)
                bitmap = wxBitmap(bitmap.ConvertToImage().Scale(side, side));
            list->Add(bitmap);
        }
        return list;
    };
    tree->AssignImageList(list_of({"icon_folder_bmp", "icon_folder_open_bmp", "icon_file_bmp", "icon_pdf_bmp"}));
    tree->AssignStateImageList(list_of({"icon_unchecked_bmp", "icon_mixcheck_bmp", "icon_checked_bmp"}));
    return true;
}

// The library window's entry list, made in place of its placeholder: the
// size of the two spacer texts, Select Multiple from the configuration,
// and nine columns as fractions of the list's width. An attach that fails
// stops start-up naming the control, before anything draws into it.
bool setup_kenda_library(ui_load_host* host, wxWindow* window, std::string* error)
{
    auto* width = ui_find<wxStaticText>(window, "lst_w", error);
    auto* height = ui_find<wxStaticText>(window, "lst_h", error);
    if (!width || !height)
        return false;
    // The resources hold a container named after the control in its place.
    if (!window->FindWindow("ID_entry_list_container")) {
        *error = ui_find__missing(window, "ID_entry_list", "has no placeholder");
        return false;
    }
    const wxSize size(width->GetSize().GetWidth(), height->GetSize().GetHeight());
    // The control takes the name's identifier, so the window's event table
    // reaches it.
    auto* list = new KendavorListCtrl(window, wxXmlResource::GetXRCID("ID_entry_list"),
                                      wxDefaultPosition, size,
                                      wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES, wxDefaultValidator,
                                      "ID_entry_list");
    if (!wxXmlResource::Get()->AttachUnknownControl("ID_entry_list", list, window)) {
        list->Destroy();
        *error = ui_find__missing(window, "ID_entry_list", "could not be attached");
        return false;
    }
    list->SetMinSize(size);
    unsigned char multi = 1;
    util_wx_config_read_bool(host->session->config, "/UserPreferences/Library/SelectMulti", &multi, 1);
    list->set_click_toggles(multi != 0);
    static const struct {
        const char* title;
        double fraction;
    } columns[] = {{"", 0.0234},     {"", 0.019},        {"Tag 1", 0.121},
                   {"Tag 2", 0.121}, {"Tag 3", 0.121},   {"Item #", 0.099},
                   {"Description", 0.3045}, {"Prod.", 0.055}, {"Formula", 0.1174}};
    int n = 0;
    for (const auto& column : columns)
        list->InsertColumn(n++, wxGetTranslation(column.title), wxLIST_FORMAT_LEFT,
                           (int)(size.GetWidth() * column.fraction));
    host->session->library_list = list;
    return true;
}

// The Arrange Volumes, Delete Specs and share lists: horizontal rules, and
// a plain click toggles a row (a block of volumes, several documents or
// several accounts are picked one click each).
bool setup_toggle_list(wxWindow* window, const char* name, std::string* error)
{
    auto* list = ui_find<KendavorGenericList>(window, name, error);
    if (!list)
        return false;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_HRULES);
    list->set_click_toggles(true);
    return true;
}

// The tag value chooser's list: rules and plain-click toggles as the other
// pick lists, and its rows keep the order of the offered values.
bool setup_library_tag_add(wxWindow* window, std::string* error)
{
    if (!setup_toggle_list(window, "tag_select_list", error))
        return false;
    auto* list = ui_find<KendavorGenericList>(window, "tag_select_list", error);
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() & ~wxLC_SORT_ASCENDING);
    return true;
}

// The three tag fields follow one another in the tab order.
bool setup_edit_tags(wxWindow* window, std::string* error)
{
    auto* tag_1 = ui_find<wxTextCtrl>(window, "edit_tag_1_value", error);
    auto* tag_2 = ui_find<wxTextCtrl>(window, "edit_tag_2_value", error);
    auto* tag_3 = ui_find<wxTextCtrl>(window, "edit_tag_3_value", error);
    if (!tag_1 || !tag_2 || !tag_3)
        return false;
    tag_2->MoveAfterInTabOrder(tag_1);
    tag_3->MoveAfterInTabOrder(tag_2);
    return true;
}

// Auto-Type's row previews take the mouse (down, motion, up: the drag that
// adjusts a region) and its row texts tell when they take the focus: 56
// bindings, each reaching its row's handler.
bool setup_autotype(ui_load_host* host, wxWindow* window, std::string* error)
{
    const wxEventType kinds[3] = {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_LEFT_UP};
    auto bind = [host](wxWindow* control, wxEventType type, wxObjectEventFunction method) {
        if (host->event_sink && method)
            control->Connect(type, method, nullptr, host->event_sink);
    };
    for (int row = 1; row <= 8; row++) {
        for (int region = 0; region < 2; region++) {
            const std::string name = (region == 0 ? "at_num_" : "at_desc_") + std::to_string(row);
            auto* preview = ui_find<wxStaticBitmap>(window, name.c_str(), error);
            if (!preview)
                return false;
            for (int kind = 0; kind < 3; kind++)
                bind(preview, kinds[kind], host->autotype_preview_mouse[region][kind][row - 1]);
        }
        const std::string name = "at_text_" + std::to_string(row);
        auto* text = ui_find<wxTextCtrl>(window, name.c_str(), error);
        if (!text)
            return false;
        bind(text, wxEVT_SET_FOCUS, host->autotype_text_focus[row - 1]);
    }
    return true;
}

} // namespace

geom_point dialog_setup__square(int width, int height)
{
    int side = std::min(width, height);
    return geom_point{side, side};
}

bool dialog_setup__window(ui_load_host* host, const char* name, wxWindow* window, std::string* error)
{
    const ui_window_entry* entry = ui_window_find(name);
    if (strcmp(name, "WIN_TurboEdit") == 0)
        return setup_turbo_edit(host, window, error);
    // The set-up of a shell waits for its controls.
    if (!entry || entry->shell)
        return true;
    if (strcmp(name, "WIN_Annotation") == 0)
        return setup_annotation(host, window, error);
    if (strcmp(name, "DLG_BitmapHost") == 0)
        return setup_bitmap_host(host, window, error, host->large_display);
    if (strcmp(name, "DLG_AnnotLink") == 0)
        return setup_annot_link(host, window, error);
    if (strcmp(name, "DLG_AnnotMultiLink") == 0)
        return setup_annot_multi_link(host, window, error);
    if (strcmp(name, "DLG_CompareSelect") == 0)
        return setup_compare_select(host, window, error);
    if (strcmp(name, "DLG_SymbolDesign") == 0)
        return setup_symbol_design(host, window, error);
    if (strcmp(name, "DLG_ItemSummary") == 0)
        return setup_item_summary(window, error);
    if (strcmp(name, "DLG_GenerateItemNums") == 0)
        return setup_generate_item_nums(window, error);
    if (strcmp(name, "DLG_Grid") == 0)
        return setup_grid(host, window, error);
    if (strcmp(name, "DLG_PrintSheets") == 0)
        return setup_print_sheets(window, error);
    if (strcmp(name, "DLG_ShowHidden") == 0)
        return setup_show_hidden(window, error);
    if (strcmp(name, "WIN_KendaCreator") == 0)
        return setup_kenda_creator(window, error);
    if (strcmp(name, "DLG_ItemCreator") == 0)
        return setup_item_creator(host, window, error);
    if (strcmp(name, "DLG_Vars") == 0)
        return setup_vars(host, window, error);
    if (strcmp(name, "DLG_ItemStatus") == 0)
        return setup_item_status(window, error);
    if (strcmp(name, "DLG_SelectSheet") == 0)
        return setup_select_sheet(host, window, error);
    if (strcmp(name, "DLG_KendaLibrary") == 0)
        return setup_kenda_library(host, window, error);
    if (strcmp(name, "DLG_ArrangeSheets") == 0)
        return setup_arrange_sheets(window, error);
    if (strcmp(name, "DLG_DownloadExport") == 0)
        return setup_download_export(host, window, error);
    if (strcmp(name, "DLG_ArrangeVolumes") == 0)
        return setup_toggle_list(window, "ID_arrangevols_list", error);
    if (strcmp(name, "DLG_DeleteSpecs") == 0)
        return setup_toggle_list(window, "ID_delete_specs_list", error);
    if (strcmp(name, "DLG_LibraryTagAdd") == 0)
        return setup_library_tag_add(window, error);
    if (strcmp(name, "DLG_EditTags") == 0)
        return setup_edit_tags(window, error);
    if (strcmp(name, "DLG_DatabaseImport") == 0)
        return setup_toggle_list(window, "ID_imp_list", error);
    if (strcmp(name, "DLG_Share") == 0)
        return setup_toggle_list(window, "share_list", error);
    if (strcmp(name, "DLG_AutoType") == 0)
        return setup_autotype(host, window, error);
    return true;
}
