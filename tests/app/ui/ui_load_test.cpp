// The start-up pass loads every window of the manifest into its class, and
// every control is as its manifest entry says.
#include "tests/app/ui/ui_host_fixture.h"

#include "XRC_resource/ui_manifest.h"
#include "app/generic_list.h"
#include "app/kendavor_list_ctrl.h"
#include "app/rows_list.h"
#include "app/ui_find.h"
#include "tests/support/gui_test.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/clrpicker.h>
#include <wx/fileconf.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

namespace {

// Compares the loaded interface with the manifest's tables and with facts written out by hand.
// Every test goes through ui_host, which loads once and then hands back the same state, so a
// control changed by one test stays changed for the next. A manifest entry leads to its live
// window through ui_host_window and to a control in it through ui_find; expect_matches then
// compares class, texts, state and picture. The Peek windows are not checked as members of the
// frame, and one test loads them itself.
const ui_icon_entry* icon(const char* name)
{
    for (int i = 0; i < ui_icon_count; i++)
        if (strcmp(ui_icons[i].name, name) == 0)
            return &ui_icons[i];
    return nullptr;
}

// Looks in the loader's own table of close buttons to hide, since the manifest's hidden flag tells
// only what the document says. Both names are compared because a control name may occur in more
// than one window.
bool hidden_by_loader(const char* window, const char* control)
{
    for (int i = 0; i < ui_hide_close_count; i++)
        if (strcmp(ui_hide_close[i].window, window) == 0 && strcmp(ui_hide_close[i].control, control) == 0)
            return true;
    return false;
}

// Labels the start-up pass writes over the resource's (app/dialog_setup.cpp):
// the Item Creator's two buttons lose their resource line break.
const char* label_after_loading(const ui_control_entry& c)
{
    // Holds the entries whose text after the load differs from the manifest's, among them the Save
    // button of DLG_ItemStatus. A label newly set at start-up needs a row here, or expect_matches
    // fails on that control.
    static const struct {
        const char* window;
        const char* control;
        const char* label;
    } relabelled[] = {
        {"DLG_ItemCreator", "ID_group_new", "New Measurement Group"},
        {"DLG_ItemCreator", "ID_library", "Kenda-Library"},
        {"DLG_ItemStatus", "status_save", "Save"},
    };
    for (const auto& r : relabelled)
        if (strcmp(r.window, c.window) == 0 && strcmp(r.control, c.name) == 0)
            return r.label;
    // This is null for an entry without a label. The caller builds a std::string from the result,
    // so it asks only for entries that have one.
    return c.label;
}

// Pictures the document gives a size of their own, which the resource
// loader scales them to (Auto-Type's crop previews; code puts the crops in).
bool scaled_by_loader(const ui_control_entry& c)
{
    if (strcmp(c.window, "DLG_AutoType") != 0)
        return false;
    // The numbers are the lengths of the prefixes: a name such as at_num_3 matches on its first 7
    // characters, whatever follows them. A changed prefix needs its number changed too.
    return strncmp(c.name, "at_num_", 7) == 0 || strncmp(c.name, "at_desc_", 8) == 0 ||
           strcmp(c.name, "num_big") == 0 || strcmp(c.name, "desc_big") == 0;
}

// Takes the class name as the resource document writes it. Two names stand for the program's own
// lists and are matched by a cast; the rest are looked up in wxWidgets' run-time class table,
// where IsKindOf accepts a derived class as well.
bool is_of_class(wxWindow* w, const char* cls)
{
    if (strcmp(cls, "wxgListCtrl") == 0)
        return dynamic_cast<KendavorGenericList*>(w) != nullptr;
    // An "unknown" placeholder is replaced at load by the program's own
    // list control (the library's entry list).
    if (strcmp(cls, "unknown") == 0)
        return dynamic_cast<KendavorListCtrl*>(w) != nullptr;
    // FindClass gives null for a name that no class is registered under, so a misspelt class in
    // the manifest fails the check instead of passing.
    const wxClassInfo* info = wxClassInfo::FindClass(cls);
    return info && w->IsKindOf(info);
}

// Reads the entries of radio boxes and list boxes. Other controls give an empty result, which
// agrees only with a manifest entry that has no choices.
std::vector<std::string> items_of(wxWindow* w)
{
    std::vector<std::string> out;
    if (auto* box = dynamic_cast<wxRadioBox*>(w))
        for (unsigned i = 0; i < box->GetCount(); i++)
            out.push_back(box->GetString(i).utf8_string());
    if (auto* list = dynamic_cast<wxListBox*>(w))
        for (unsigned i = 0; i < list->GetCount(); i++)
            out.push_back(list->GetString(i).utf8_string());
    return out;
}

// Undoes the manifest's joining of choices with line breaks. Null gives no items and an empty
// string gives one empty item, so "no choices" and "one blank choice" stay apart. Blank pieces are
// kept: "a\n\nb" gives "a", "" and "b".
std::vector<std::string> split_items(const char* joined)
{
    std::vector<std::string> out;
    if (!joined)
        return out;
    std::string s(joined);
    size_t start = 0;
    for (;;) {
        size_t end = s.find('\n', start);
        // For "Feet\nInch" the first round finds the break at 4, takes characters 0 to 3 and moves
        // start to 5. The second finds none and takes the rest, so the last item needs no closing
        // break.
        out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

// Checks one control against its manifest entry.
void expect_matches(wxWindow* window, const ui_control_entry& c)
{
    SCOPED_TRACE(std::string(c.window) + "/" + c.name);
    std::string error;
    wxWindow* w = ui_find<wxWindow>(window, c.name, &error);
    // A failed ASSERT returns from this function alone, so the calling loop still goes on to the
    // next control.
    ASSERT_NE(nullptr, w) << error;
    EXPECT_TRUE(is_of_class(w, c.cls)) << "is a " << w->GetClassInfo()->GetClassName();
    // GetLabel still holds the mnemonic marks, so "&Save" is reduced to "Save" first. The
    // manifest's side is compared as it stands and must therefore be without marks.
    if (c.label && strcmp(c.cls, "wxStaticBitmap") != 0)
        EXPECT_EQ(std::string(label_after_loading(c)),
                  wxControl::RemoveMnemonics(w->GetLabel()).utf8_string());
    EXPECT_EQ(split_items(c.choices), items_of(w));
    // A picker carries its tip on its button.
    wxWindow* tipped = w;
    if (auto* picker = dynamic_cast<wxPickerBase*>(w))
        tipped = picker->GetPickerCtrl();
    // A missing tip and an empty one count as the same, because a control without a tip reads back
    // as an empty text.
    EXPECT_EQ(std::string(c.tip ? c.tip : ""), tipped->GetToolTipText().utf8_string());
    bool hidden = c.hidden || hidden_by_loader(c.window, c.name);
    // IsShown tells the control's own flag and does not look at its parents, so the check works
    // although most dialogs are not on screen.
    EXPECT_EQ(!hidden, w->IsShown());
    EXPECT_EQ(!c.disabled, w->IsEnabled());
    // wxWidgets reuses style bits between classes, so the same bit can mean something else on
    // another control. The class test keeps such a bit from being read as a password field.
    EXPECT_EQ(c.password, w->HasFlag(wxTE_PASSWORD) && strcmp(c.cls, "wxTextCtrl") == 0);
    // The group flag is where a run of radio buttons begins. One flag missing or too many changes
    // which buttons clear each other, which ARadioClickClearsOnlyItsOwnGroup tries out.
    if (strcmp(c.cls, "wxRadioButton") == 0)
        EXPECT_EQ(c.group, w->HasFlag(wxRB_GROUP));
    // The style is searched as text, so an entry needs a string here, empty if it has no styles.
    if (strcmp(c.cls, "wxBitmapButton") == 0)
        EXPECT_EQ(strstr(c.style, "wxBU_AUTODRAW") != nullptr, w->HasFlag(wxBU_AUTODRAW));
    // The default button is recorded in the top-level window, not in the button. The check goes
    // one way: a button that is the default without being marked so in the manifest is not noticed
    // here.
    if (c.is_default)
        EXPECT_EQ(w, static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(w))->GetDefaultItem());
    // A virtual list shows the rows held for it, so it must be one of the
    // classes that hold them.
    if (strstr(c.style, "wxLC_VIRTUAL")) {
        EXPECT_TRUE(w->HasFlag(wxLC_VIRTUAL));
        EXPECT_TRUE(dynamic_cast<KendavorRowsList*>(w) || dynamic_cast<KendavorGenericList*>(w))
            << "is a " << w->GetClassInfo()->GetClassName();
    }
    // Range and start value are compared for whatever control turns out to be a slider, without
    // asking the manifest's class name, which is_of_class has already checked.
    if (auto* slider = dynamic_cast<wxSlider*>(w)) {
        EXPECT_EQ(c.min, slider->GetMin());
        EXPECT_EQ(c.max, slider->GetMax());
        EXPECT_EQ(c.value, slider->GetValue());
    }
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) {
        EXPECT_EQ(c.min, spin->GetMin());
        EXPECT_EQ(c.max, spin->GetMax());
        EXPECT_EQ(c.value, spin->GetValue());
    }
    if (c.bitmap) {
        const ui_icon_entry* i = icon(c.bitmap);
        // The picture must be one of the manifest's icons, since the expected size is taken from
        // that entry.
        ASSERT_NE(nullptr, i);
        // A new wxBitmap is not valid. If the control is neither a static picture nor a bitmap
        // button, it stays so and the IsOk check below fails.
        wxBitmap shown;
        if (auto* image = dynamic_cast<wxStaticBitmap*>(w))
            shown = image->GetBitmap();
        if (auto* button = dynamic_cast<wxBitmapButton*>(w))
            shown = button->GetBitmapLabel();
        ASSERT_TRUE(shown.IsOk());
        // Scaled pictures must still be present; only their size is left unchecked, as it no
        // longer is the icon's.
        if (!scaled_by_loader(c))
            EXPECT_EQ(wxSize(i->width, i->height), shown.GetSize());
    }
}

} // namespace

TEST(UiLoad, EveryWindowLoadsIntoItsMemberClass)
{
    ui_host_state& ui = ui_host();
    ASSERT_TRUE(ui.loaded) << ui.error;
    int loaded = 0;
    for (int i = 0; i < ui_window_count; i++) {
        const ui_window_entry& w = ui_windows[i];
        // Picks the windows that are members of the frame: its direct children, and dialogs or
        // modeless windows that may sit under another dialog.
        if (strcmp(w.parent, "frame") == 0 || strcmp(w.load, "KendavorDialog") == 0 ||
            strcmp(w.load, "KendavorModeless") == 0) {
            // The toolbar is a child of the frame but neither of the two window classes checked
            // below; TheToolbarAfterLoading covers it.
            if (strcmp(w.load, "toolbar") == 0)
                continue;
            wxWindow* member = ui_host_window(w.name);
            ASSERT_NE(nullptr, member) << w.name;
            bool dialog = strcmp(w.load, "KendavorDialog") == 0;
            // The two checks work as a pair: a window must be of the class its entry asks for and
            // must not be of the other. An entry with some other load value counts as modeless
            // here.
            EXPECT_EQ(dialog, dynamic_cast<KendavorDialog*>(member) != nullptr) << w.name;
            EXPECT_EQ(!dialog, dynamic_cast<KendavorModeless*>(member) != nullptr) << w.name;
            // A window object that was made but not yet loaded has no native window and so a null
            // handle.
            EXPECT_NE(nullptr, member->GetHandle()) << w.name << " was not loaded";
            EXPECT_EQ(wxString(w.name), member->GetName());
            loaded++;
        }
    }
    // Without a fixed total, a filter above that skipped too much would let the test pass having
    // checked little. Adding or removing a member window means changing this number.
    EXPECT_EQ(81, loaded);
    // The bitmap holder is never shown; the document's print paper dialog
    // is a member that the pass leaves unloaded.
    EXPECT_FALSE(ui_host_window("DLG_BitmapHost")->IsShown());
    EXPECT_EQ(nullptr, ui_host_window("DLG_PrintPaper"));
}

TEST(UiLoad, NestedDialogsAreChildrenOfTheirParentDialog)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    for (int i = 0; i < ui_window_count; i++) {
        const ui_window_entry& w = ui_windows[i];
        if (strcmp(w.load, "KendavorDialog") != 0 && strcmp(w.load, "KendavorModeless") != 0)
            continue;
        // A parent is either the word "frame", which stands for the host's frame, or the name of
        // another window in the manifest.
        wxWindow* expected = strcmp(w.parent, "frame") == 0 ? (wxWindow*)ui_host().frame
                                                            : ui_host_window(w.parent);
        EXPECT_EQ(expected, ui_host_window(w.name)->GetParent()) << w.name;
    }
}

TEST(UiLoad, EveryControlMatchesItsManifestEntry)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    int checked = 0;
    for (int i = 0; i < ui_control_count; i++) {
        const ui_control_entry& c = ui_controls[i];
        // The result is used without a null check, so a control entry must name a window that is
        // in the window table.
        const ui_window_entry* w = ui_window_find(c.window);
        // Neither kind can be checked through the frame's members: Peek windows belong to another
        // frame, and "none" marks a window the pass does not load.
        if (strcmp(w->parent, "peek") == 0 || strcmp(w->load, "none") == 0)
            continue;
        expect_matches(ui_host_window(c.window), c);
        checked++;
    }
    // A floor instead of an exact count: it lets controls come and go but fails if the loop skips
    // nearly everything.
    EXPECT_GT(checked, 300);
}

TEST(UiLoad, PeekWindowsLoadIntoPeekClassesAndMatchTheirEntries)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    // The Peek window makes these itself; here a plain frame stands for it.
    wxFrame* peek = new wxFrame(nullptr, wxID_ANY, "peek");
    // Both objects are made empty and filled by the LoadFrame and LoadDialog calls below, so their
    // C++ class is fixed here and not by the document.
    auto* scale = new PeekModeless;
    auto* sheets = new PeekDialog;
    // Each window has a document of its own, which must be brought in before wxXmlResource can
    // find the window by name. DLG_PrintPaper is for the last check of this test.
    for (const char* name : {"WIN_MeasureScalePeek", "DLG_PeekSelectSheet", "peek_toolbar", "DLG_PrintPaper"})
        ASSERT_TRUE(dialog_load__resource(name, nullptr)) << name;
    ASSERT_TRUE(wxXmlResource::Get()->LoadFrame(scale, peek, "WIN_MeasureScalePeek"));
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(sheets, peek, "DLG_PeekSelectSheet"));
    wxToolBar* toolbar = wxXmlResource::Get()->LoadToolBar(peek, "peek_toolbar");
    ASSERT_NE(nullptr, toolbar);
    for (int i = 0; i < ui_control_count; i++) {
        const ui_control_entry& c = ui_controls[i];
        // Goes through the whole control table and uses the entries of the two windows loaded
        // here, with the same comparison as the members get.
        if (strcmp(c.window, "WIN_MeasureScalePeek") == 0)
            expect_matches(scale, c);
        if (strcmp(c.window, "DLG_PeekSelectSheet") == 0)
            expect_matches(sheets, c);
    }
    // The tools of both toolbars carry the same ids.
    EXPECT_EQ(8u, toolbar->GetToolsCount());
    EXPECT_NE(nullptr, toolbar->FindById(wxXmlResource::GetXRCID("ID_ZoomIn")));
    EXPECT_EQ("Zoom In - Zoom In one Increment, same as Scroll Wheel Up",
              toolbar->GetToolShortHelp(wxXmlResource::GetXRCID("ID_ZoomIn")));
    // The two windows and the toolbar are children of this frame and are destroyed with it, so
    // none is freed by name. The yield lets the queued deletion run.
    peek->Destroy();
    wxYield();
    // The print paper dialog is in the document and loadable.
    auto* paper = new KendavorDialog;
    // The load call fills the new object, and Destroy then removes it, so the frame's own
    // DLG_PrintPaper member stays null as EveryWindowLoadsIntoItsMemberClass expects.
    EXPECT_TRUE(wxXmlResource::Get()->LoadDialog(paper, ui_host().frame, "DLG_PrintPaper"));
    paper->Destroy();
}

// Texts and styles as the windows show them, written out here rather than
// read from the manifest the windows are made from: a label as the control
// shows it (mnemonic escapes undone), a tip, no default button where Enter
// must not end the dialog, and no dialog that can be resized.
TEST(UiLoad, WindowsShowTheirOwnTextsAndStyles)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    // The rows are picked for texts that are easily damaged on the way: an ampersand, a line
    // break, trailing blanks. They are compared exactly, so the blanks at the end count.
    const struct {
        const char* window;
        const char* control;
        const char* shown;  // the label as shown; null: not checked
        const char* tip;    // null: not checked
    } texts[] = {
        {"DLG_ItemStatus", "status_save_close", "Save &\n Close", nullptr},
        {"DLG_PickOne", "color_label", "Please select a Color:", nullptr},
        {"DLG_PickOne", "symbol_label", "Please select a Symbol:", nullptr},
        {"WIN_TurboEdit", "ID_TurboReview", "Review",
         "Review and edit the existing Sheet Names in fast succession"},
        {"DLG_Auto_Change", "turbo_review_under_dash", "Replace underscore ( _ ) with dash ( - )       ",
         nullptr},
        {"DLG_Auto_Change", "turbo_review_remove_sort", "Remove Plan Sheet sort (numeric prefix)   ", nullptr},
    };
    for (const auto& r : texts) {
        SCOPED_TRACE(std::string(r.window) + "/" + r.control);
        std::string error;
        auto* control = ui_find<wxControl>(ui_host_window(r.window), r.control, &error);
        ASSERT_NE(nullptr, control) << error;
        // GetLabelText undoes the mnemonic escapes, so an ampersand doubled in the label reads as
        // a single one here.
        if (r.shown)
            EXPECT_EQ(r.shown, control->GetLabelText().utf8_string());
        if (r.tip)
            EXPECT_EQ(r.tip, control->GetToolTipText().utf8_string());
    }
    // Enter in the known distance's length does not end the calibration.
    auto* known = dynamic_cast<wxTopLevelWindow*>(ui_host_window("DLG_MeasureKnown"));
    ASSERT_NE(nullptr, known);
    EXPECT_EQ(nullptr, known->GetDefaultItem());
    for (int i = 0; i < ui_window_count; i++) {
        const ui_window_entry& w = ui_windows[i];
        // Only windows that the document itself calls wxDialog are meant. Peek windows and
        // unloaded ones have no live member to ask for its style.
        if (strcmp(w.xrc_class, "wxDialog") != 0 || strcmp(w.parent, "peek") == 0 ||
            strcmp(w.load, "none") == 0)
            continue;
        EXPECT_FALSE(ui_host_window(w.name)->HasFlag(wxRESIZE_BORDER)) << w.name;
    }
}

// Close buttons that their windows put at the top right end the first row,
// beside the heading, whether or not the loader hides them afterwards.
TEST(UiLoad, TopRightCloseButtonsEndTheHeadingsRow)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    // Each row names a window, its heading and its close button; the test then works on their
    // sizers and not on pixel positions, so it does not depend on fonts or window size.
    const struct {
        const char* window;
        const char* heading;
        const char* close;
    } rows[] = {
        {"DLG_SelectSheet", "select_sheet_title", "ID_close_sheets"},
        {"DLG_EditVolume", "edit_vol_hdr", "ID_close_edit_vol"},
        {"DLG_Login", "login_hdr", "ID_close_login"},
        {"DLG_SelectUser", "selectuser_hdr", "ID_close_users"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.window);
        std::string error;
        wxWindow* window = ui_host_window(r.window);
        auto* heading = ui_find<wxWindow>(window, r.heading, &error);
        auto* close = ui_find<wxWindow>(window, r.close, &error);
        ASSERT_TRUE(heading && close) << error;
        wxSizer* row = close->GetContainingSizer();
        ASSERT_NE(nullptr, row);
        // Heading and button must share one sizer, which is what puts them on the same row.
        EXPECT_EQ(heading->GetContainingSizer(), row);
        // The last item must hold the button itself. If a spacer came after it, GetWindow would
        // give null and the comparison would fail.
        EXPECT_EQ(close, row->GetItem(row->GetItemCount() - 1)->GetWindow());
        ASSERT_NE(nullptr, window->GetSizer());
        // The cast is needed: a plain 0 could also be a null window or sizer pointer, and the call
        // to GetItem would be ambiguous.
        EXPECT_EQ(row, window->GetSizer()->GetItem((size_t)0)->GetSizer());
    }
}

TEST(UiLoad, HandWrittenFactsOfTheMeasuringWindows)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    std::string error;
    wxWindow* scale = ui_host_window("WIN_MeasureScale");
    auto* imperial = ui_find<wxListBox>(scale, "ID_imperial_list", &error);
    auto* metric = ui_find<wxListBox>(scale, "ID_metric_list", &error);
    ASSERT_TRUE(imperial && metric) << error;
    // With 30 entries the indexes run from 0 to 29, so the two texts below are the first and the
    // last. Blanks inside them are part of the text.
    EXPECT_EQ(30u, imperial->GetCount());
    EXPECT_EQ("1/32 Inch  = 1 Foot", imperial->GetString(0));
    EXPECT_EQ("  1 Inch = 400 Feet", imperial->GetString(29));
    EXPECT_EQ(17u, metric->GetCount());
    EXPECT_EQ("1:33 1/3", metric->GetString(7));
    // The list with metric scales starts hidden, along with the metric fields named in the loop
    // below.
    EXPECT_FALSE(metric->IsShown());
    for (const char* name : {"ID_metric_pixels", "ID_metric_pixel_label", "ID_metric_label", "ID_metric_ratio",
                             "ID_dpi_notice"})
        EXPECT_FALSE(ui_find<wxWindow>(scale, name, &error)->IsShown()) << name;
    EXPECT_EQ("Image does not contain\na resolution (DPI)",
              ui_find<wxStaticText>(scale, "ID_dpi_notice", &error)->GetLabel());

    // The Peek copy has no known-distance button.
    bool peek_known = false;
    // Looks in the manifest and not at a live window, because the Peek copy is not loaded by the
    // start-up pass.
    for (int i = 0; i < ui_control_count; i++)
        if (strcmp(ui_controls[i].window, "WIN_MeasureScalePeek") == 0 &&
            strcmp(ui_controls[i].name, "ID_MeasureKnown") == 0)
            peek_known = true;
    EXPECT_FALSE(peek_known);

    wxWindow* tool = ui_host_window("DLG_MeasureTool");
    auto* thickness = ui_find<wxSlider>(tool, "ID_line_thickness", &error);
    auto* symbol_size = ui_find<wxSlider>(tool, "ID_symbol_size", &error);
    auto* font_size = ui_find<wxSpinCtrl>(ui_host_window("WIN_Annotation"), "font_size", &error);
    ASSERT_TRUE(thickness && symbol_size && font_size) << error;
    // The limits are repeated here by hand, although expect_matches compares them too, because
    // that check takes both sides from the same source and would accept a wrong number in it.
    EXPECT_EQ(6, thickness->GetMin());
    EXPECT_EQ(60, thickness->GetMax());
    EXPECT_EQ(25, symbol_size->GetMin());
    EXPECT_EQ(4000, symbol_size->GetMax());
    EXPECT_EQ(8, font_size->GetMin());
    EXPECT_EQ(96, font_size->GetMax());
    EXPECT_EQ(14, font_size->GetValue());
    EXPECT_TRUE(ui_find<wxTextCtrl>(ui_host_window("DLG_Login"), "ID_password", &error)->HasFlag(wxTE_PASSWORD));
}

TEST(UiLoad, ARadioClickClearsOnlyItsOwnGroup)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    std::string error;
    wxWindow* annot = ui_host_window("WIN_Annotation");
    auto* cloud = ui_find<wxRadioButton>(annot, "an_tool_cloud", &error);
    auto* highlight = ui_find<wxRadioButton>(annot, "an_tool_highlight", &error);
    auto* circle = ui_find<wxRadioButton>(annot, "an_shape_circle", &error);
    auto* plain = ui_find<wxRadioButton>(annot, "an_style_plain", &error);
    ASSERT_TRUE(cloud && highlight && circle && plain) << error;
    // One button is set in the shape group and one in the style group before the tool group is
    // touched. If the groups ran together, the later calls would clear these two.
    circle->SetValue(true);
    plain->SetValue(true);
    highlight->SetValue(true);
    // Setting cloud after highlight must clear highlight, its neighbour in the same group.
    cloud->SetValue(true);
    EXPECT_FALSE(highlight->GetValue());
    EXPECT_TRUE(circle->GetValue());
    EXPECT_TRUE(plain->GetValue());
    wxWindow* tool = ui_host_window("DLG_MeasureTool");
    auto* rect = ui_find<wxRadioButton>(tool, "tool_rect", &error);
    auto* sym = ui_find<wxRadioButton>(tool, "tool_sym", &error);
    ASSERT_TRUE(rect && sym) << error;
    rect->SetValue(true);
    sym->SetValue(true);
    EXPECT_FALSE(rect->GetValue());
    // cloud was set in the other window, so it must have outlasted the two calls on this window's
    // tools.
    EXPECT_TRUE(cloud->GetValue());
}

TEST(UiLoad, IconsStayReadableFromTheMemoryFileSystem)
{
    ASSERT_TRUE(ui_host().loaded) << ui_host().error;
    wxFileSystem fs;
    // OpenFile hands over ownership of the file object, or null if the name is unknown, hence the
    // unique_ptr and the check.
    std::unique_ptr<wxFSFile> file(fs.OpenFile("memory:XRC_resource/resource$._icons_pulldown.png"));
    ASSERT_NE(nullptr, file);
    // The picture is decoded from the stream, so this shows that the embedded bytes are a whole
    // PNG and not just that the name is known. The size is the one that IdentifyAgrees expects for
    // pulldown.png.
    wxImage image(*file->GetStream(), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(wxSize(54, 54), image.GetSize());
    // Each window of the document is embedded on its own, to be loaded
    // when the window is first made.
    for (int i = 0; i < ui_window_count; i++) {
        const std::string name = ui_windows[i].name;
        std::unique_ptr<wxFSFile> doc(fs.OpenFile("memory:XRC_resource/resource$" + name + ".window.xrc"));
        ASSERT_NE(nullptr, doc) << name;
        EXPECT_EQ("text/xml", doc->GetMimeType()) << name;
    }
}

TEST(UiLoad, TheToolbarAfterLoading)
{
    ui_host_state& ui = ui_host();
    ASSERT_TRUE(ui.loaded) << ui.error;
    wxToolBarBase* toolbar = ui.info->toolbar;
    // The pass keeps the toolbar in frame_info as well as in the frame; both must point to the
    // same one.
    ASSERT_EQ(ui.frame->GetToolBar(), toolbar);
    EXPECT_TRUE(ui.info->toolbar_hold);
    // 19 tools less the four kept aside, then the sheet-name text.
    ASSERT_EQ(16u, toolbar->GetToolsCount());
    // The four tools are off the toolbar, so FindById gives null, but the pointers kept in
    // frame_info must still lead to live tools with their ids.
    for (const char* off : {"ID_Touch", "ID_Undo", "ID_Pan", "ID_Context"})
        EXPECT_EQ(nullptr, toolbar->FindById(wxXmlResource::GetXRCID(off))) << off;
    EXPECT_EQ(wxXmlResource::GetXRCID("ID_Touch"), ui.info->touch_tool->GetId());
    EXPECT_EQ(wxXmlResource::GetXRCID("ID_Undo"), ui.info->undo_tool->GetId());
    EXPECT_EQ(wxXmlResource::GetXRCID("ID_Pan"), ui.info->pan_tool->GetId());
    EXPECT_EQ(wxXmlResource::GetXRCID("ID_Context"), ui.info->context_tool->GetId());
    EXPECT_TRUE(ui.info->pan_tool->CanBeToggled());
    // Positions count from 0, so with 16 tools the last is at 15.
    const wxToolBarToolBase* last = toolbar->GetToolByPos(15);
    ASSERT_TRUE(last->IsControl());
    EXPECT_EQ(-31780, last->GetControl()->GetId());
    EXPECT_EQ("", last->GetControl()->GetLabel());
    // One small picture for each of the document's 19 tools, so the four kept aside have theirs
    // too.
    for (int i = 0; i < 19; i++) {
        ASSERT_NE(nullptr, ui.session->toolbar_small_bitmaps[i]) << i;
        EXPECT_EQ(wxSize(32, 32), ui.session->toolbar_small_bitmaps[i]->GetSize()) << i;
    }
    // The size was decided once and stored.
    long stored = -2;
    // Read leaves its target alone when the entry is missing, so the -2 it starts with would show
    // up in the comparison with the session's value.
    EXPECT_TRUE(kd_test_config()->Read("/UserPreferences/LargeToolbar", &stored));
    EXPECT_EQ(ui.session->large_toolbar, stored);
    // Labels and tips are the document's.
    int help = wxXmlResource::GetXRCID("ID_Help");
    // The short help is the tip at the pointer and the long help is the text for the status bar;
    // the two are stored apart and are checked apart.
    EXPECT_EQ("Help - Open Help Topic List", toolbar->GetToolShortHelp(help));
    EXPECT_EQ("Help", toolbar->GetToolLongHelp(help));
    // The worker timer runs every 5 s.
    ASSERT_NE(nullptr, ui.session->timer_worker);
    EXPECT_EQ(-31792, ui.session->timer_worker->GetId());
    EXPECT_EQ(5000, ui.session->timer_worker->GetInterval());
    EXPECT_TRUE(ui.session->timer_worker->IsRunning());
    // Four sunken status fields.
    ASSERT_NE(nullptr, ui.frame->GetStatusBar());
    EXPECT_EQ(4, ui.frame->GetStatusBar()->GetFieldsCount());
    // Fields count from 0, so this is the width of the second one.
    EXPECT_EQ(280, ui.frame->GetStatusBar()->GetStatusWidth(1));
}

TEST(UiLoad, SetUpRecordsMeasuredSizesAndPictureCopies)
{
    ui_host_state& ui = ui_host();
    ASSERT_TRUE(ui.loaded) << ui.error;
    // The canvas must have been recorded as a square; together with the next check, both sides are
    // above zero.
    EXPECT_EQ(ui.vec->symbol_canvas_size.x, ui.vec->symbol_canvas_size.y);
    // The sizes below depend on fonts and layout, so the test asks only that a measurement was
    // taken: a size left at 0 fails.
    EXPECT_GT(ui.vec->symbol_canvas_size.x, 0);
    EXPECT_GT(ui.vec->annot_image_size.x, 0);
    EXPECT_GT(ui.vec->link_preview_size.x, 0);
    EXPECT_GT(ui.vec->compare_old_preview_size.x, 0);
    EXPECT_GT(ui.vec->compare_new_preview_size.y, 0);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(wxSize(48, 48), ui.vec->annot_tool_bitmaps[i]->GetSize()) << i;
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(wxSize(48, 48), ui.vec->kenda_start_bitmaps[i]->GetSize()) << i;
    EXPECT_EQ(wxSize(25, 25), ui.vec->grid_chained_bitmap->GetSize());
    // Not a large display: the holder's pictures become 50 pixels square.
    EXPECT_EQ(wxSize(50, 50), ui.session->pdf_down_bitmap->GetSize());
    EXPECT_EQ(wxSize(50, 50), ui.session->pdf_next_bitmap->GetSize());
    EXPECT_EQ(wxSize(50, 50), ui.session->history_bitmap->GetSize());
    // The symbol designer's canvas reaches the frame's handler.
    std::string error;
    auto* canvas = ui_find<wxStaticBitmap>(ui_host_window("DLG_SymbolDesign"), "canvas", &error);
    ASSERT_NE(nullptr, canvas) << error;
    // The count belongs to the shared state and is not reset here, so the test compares the growth
    // and not the total.
    int before = ui.canvas_mouse_events;
    for (wxEventType kind : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(kind);
        // A handler bound for one id runs only for events that carry it, so the made-up event
        // needs the canvas's id as a real one would have it.
        event.SetId(canvas->GetId());
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    // One for each of the three kinds sent; a kind without a handler would leave the count short.
    EXPECT_EQ(before + 3, ui.canvas_mouse_events);
    // Headings get the heading font: bold and one point larger than the base.
    auto* heading = ui_find<wxStaticText>(ui_host_window("DLG_Grid"), "grid_hdr", &error);
    ASSERT_NE(nullptr, heading) << error;
    EXPECT_EQ(wxFONTWEIGHT_BOLD, heading->GetFont().GetWeight());
    // The sizes are compared as fractions, because a base size need not be a whole number of
    // points and rounding could hide a difference.
    EXPECT_DOUBLE_EQ(ui.frame->GetFont().GetFractionalPointSize() + 1,
                     heading->GetFont().GetFractionalPointSize());
}

// Every control of the dialog font table carries its font, made from the
// frame's font after the size step, and every other control the frame's
// font: a control missing from the table's window, given another font, or
// given a font the table does not give it, is named.
TEST(UiLoad, ControlsCarryTheirDialogFonts)
{
    ui_host_state& ui = ui_host();
    ASSERT_TRUE(ui.loaded) << ui.error;
    // Taken after the load, when the automatic sizing has already set the frame's font. A copy
    // taken earlier could have the wrong base size.
    const wxFont base = ui.frame->GetFont();
    // The sizes are steps from the base. With a base of 10 points a heading is bold 11, "large" is
    // plain 11, "small" is plain 8 and "small_bold" is bold 9.
    const struct {
        const char* name;
        bool bold;
        double points;   // added to the base font's size
    } fonts[] = {
        {"heading", true, 1}, {"bold", true, 0}, {"large", false, 1},
        {"small", false, -2}, {"small_bold", true, -1},
    };
    // A row with a window limits its names to that window, which is needed where the same name
    // exists elsewhere without the font. A name in a row without a window is checked wherever it
    // occurs.
    const struct {
        const char* font;
        const char* window;   // null: whichever window holds the control
        std::vector<const char*> controls;
    } table[] = {
        {"heading", nullptr,
         {"upgrade_hdr", "question_title", "login_hdr", "debug_hdr", "new_project_title",
          "phases_hdr", "edit_phase_label", "select_project_title", "ShowHideTitle",
          "proj_options_hdr", "fileserver_hdr", "share_title", "k2k_hdr", "proj_details_hdr",
          "pub_pw_hdr", "dr_contact_hdr", "new_vol_name_hdr", "pdf_pw_title",
          "select_sheet_title", "edit_vol_hdr", "arr_vols_hdr", "ed_sht_hdr", "del_specs_hdr",
          "sel_phase_hdr", "arr_shts_hdr", "append_descs_hdr", "tur_review_hdr", "auto_ch_hdr",
          "autotype_hdr", "sht_options_hdr", "new_vol_hdr", "add_to_vol_hdr", "dl_dlg_title",
          "dl_type_hdr", "dl_naming_hdr", "print_hdr", "print_sheets_hdr", "vars_hdr",
          "create_item_title", "gen_desc_hdr", "var_desc_hdr", "sel_sym_hdr", "item_status_hdr",
          "library_hdr", "selected_txt", "pick_one_hdr", "lib_tag_add_hdr", "edit_tags_title",
          "edit_tag_multi_hdr", "edit_item_multi_hdr", "lib_options_hdr", "lib_terms_hdr",
          "lib_dupes_hdr", "regen_lib_hdr", "lib_custom_hdr", "replace_title", "db_import_hdr",
          "show_hidden_hdr", "compare_select_title", "sym_design_hdr", "item_summary_title",
          "gen_item_nums_hdr", "grid_hdr", "meas_tool_hdr", "meas_options_hdr", "meas_known_hdr",
          "fixed_space_hdr", "item_creator_title", "ID_group_new", "ID_group_measure",
          "ID_library", "sheet_issues", "itm_cre_opt_hdr"}},
        {"heading", "DLG_AnnotLink", {"annot_text_title"}},
        {"heading", "DLG_AnnotMultiLink", {"annot_text_title"}},
        {"heading", "DLG_EditProject", {"edit_project_title"}},
        {"heading", "DLG_EditProjStatus", {"edit_project_title"}},
        {"bold", "WIN_Review", {"work_type_text"}},
        {"bold", "WIN_KendaCreator", {"quantity_on_sheet", "current_tool"}},
        {"bold", "DLG_Phases",
         {"phases_proj_desc", "title_1", "title_2", "title_3", "heading_1", "heading_2",
          "heading_3"}},
        {"bold", "DLG_EditDetails", {"det_intro_hdr", "bid_date", "project_title"}},
        {"bold", "DLG_Print", {"print_fit"}},
        {"bold", "DLG_CreateItem", {"raw_description"}},
        {"bold", "DLG_ItemStatus", {"status_work_type_text"}},
        {"bold", "DLG_KendaLibrary", {"lib_group_status"}},
        {"bold", "DLG_EditItemMulti", {"multi_raw_description"}},
        {"bold", "DLG_ItemSummary", {"volume_name"}},
        {"bold", "DLG_ItemCreator",
         {"txt_area", "txt_length", "txt_count", "txt_area_count", "txt_length_count"}},
        {"large", "DLG_Upgrade", {"update_message"}},
        {"large", "DLG_Question", {"checkout_question"}},
        {"small", "WIN_Find", {"next_pdf"}},
        {"small", "WIN_Annotation", {"no_delete"}},
        {"small", "DLG_Projects", {"ID_select_file"}},
        {"small", "DLG_Share", {"ID_select_all_shares", "ID_clear_all_shares"}},
        {"small", "DLG_NewVolumeName", {"set_default"}},
        {"small", "DLG_CreateItem", {"ID_edit_generic", "ID_sq_units"}},
        {"small", "DLG_KendaLibrary", {"units_label", "ID_show_all"}},
        {"small", "DLG_LibraryTagAdd", {"ID_tag_add_clear"}},
        {"small", "DLG_MeasureTool", {"ID_tool_options"}},
        {"small_bold", "DLG_KendaLibrary", {"display_units"}},
        {"small_bold", "DLG_ItemCreator",
         {"groups_label", "attr_label", "qtys_label", "items_label"}},
    };
    for (const auto& row : table) {
        const auto* font = std::find_if(std::begin(fonts), std::end(fonts), [&](const auto& f) {
            return strcmp(f.name, row.font) == 0;
        });
        // Stops at a font name that is not in the list above, before the end pointer would be read
        // as an entry.
        ASSERT_NE(std::end(fonts), font) << row.font;
        for (const char* name : row.controls) {
            int found = 0;
            for (int i = 0; i < ui_control_count; i++) {
                const ui_control_entry& c = ui_controls[i];
                // Goes on after a match, so a name used in several windows is checked in each.
                // Unlike the loop further down it does not skip Peek or unloaded windows, so a
                // name listed without a window should belong to loaded members.
                if (strcmp(c.name, name) != 0 ||
                    (row.window && strcmp(c.window, row.window) != 0))
                    continue;
                SCOPED_TRACE(std::string(c.window) + "/" + name + " " + row.font);
                std::string error;
                wxWindow* control = ui_find<wxWindow>(ui_host_window(c.window), name, &error);
                ASSERT_NE(nullptr, control) << error;
                const wxFont& f = control->GetFont();
                EXPECT_EQ(font->bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, f.GetWeight());
                EXPECT_DOUBLE_EQ(base.GetFractionalPointSize() + font->points,
                                 f.GetFractionalPointSize());
                found++;
            }
            // A name that matches no entry would otherwise pass without a check, for example after
            // a control was renamed or moved to another window.
            EXPECT_GT(found, 0) << name << " is in no window" << (row.window ? " named" : "");
        }
    }
    // And the other way: a control the table does not name carries the
    // frame's own font, neither bold nor of another size (pictures show
    // no text).
    auto in_table = [&](const ui_control_entry& c) {
        // Uses the same matching rule as the loop above: a row without a window covers the name
        // everywhere. The two loops must agree, or a control could be held to both fonts or to
        // neither.
        for (const auto& row : table)
            if (!row.window || strcmp(row.window, c.window) == 0)
                for (const char* name : row.controls)
                    if (strcmp(name, c.name) == 0)
                        return true;
        return false;
    };
    for (int i = 0; i < ui_control_count; i++) {
        const ui_control_entry& c = ui_controls[i];
        const ui_window_entry* w = ui_window_find(c.window);
        // Leaves out windows without a live member, pictures, and the controls whose font was
        // checked above.
        if (strcmp(w->parent, "peek") == 0 || strcmp(w->load, "none") == 0 ||
            strcmp(c.cls, "wxStaticBitmap") == 0 || in_table(c))
            continue;
        SCOPED_TRACE(std::string(c.window) + "/" + c.name + " not in the table");
        std::string error;
        wxWindow* control = ui_find<wxWindow>(ui_host_window(c.window), c.name, &error);
        ASSERT_NE(nullptr, control) << error;
        const wxFont& f = control->GetFont();
        EXPECT_EQ(wxFONTWEIGHT_NORMAL, f.GetWeight());
        // Together with the weight this catches a font given to a control by mistake, which the
        // first loop cannot see because it looks only at names in the table.
        EXPECT_DOUBLE_EQ(base.GetFractionalPointSize(), f.GetFractionalPointSize());
    }
}

TEST(UiLoad, ListColumnsFollowTheListWidth)
{
    ui_host_state& ui = ui_host();
    ASSERT_TRUE(ui.loaded) << ui.error;
    for (int i = 0; i < ui_column_count; i++) {
        const ui_column_entry& col = ui_columns[i];
        const ui_window_entry* w = ui_window_find(col.window);
        if (strcmp(w->parent, "peek") == 0)
            continue;
        std::string error;
        auto* list = ui_find<wxGenericListCtrl>(ui_host_window(col.window), col.list, &error);
        ASSERT_NE(nullptr, list) << error;
        // The manifest has no column number, so it is counted: the earlier entries for the same
        // list in the same window give the index. If entries 5, 6 and 7 belong to one list, entry
        // 7 finds two before it and is column 2. The entries must therefore stand in column order.
        int index = 0;
        for (int j = 0; j < i; j++)
            if (strcmp(ui_columns[j].window, col.window) == 0 && strcmp(ui_columns[j].list, col.list) == 0)
                index++;
        wxListItem item;
        // The mask says which fields GetColumn should fill in; text and width are the two used
        // below.
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(list->GetColumn(index, item)) << col.list << " " << index;
        EXPECT_EQ(wxString::FromUTF8(col.title), item.GetText());
        // The exact width follows from the size of the list, so the test asks only that no column
        // has collapsed to nothing.
        EXPECT_GT(item.GetWidth(), 0) << col.list;
    }
}
