// The generic list control from a fixture document: under the click-toggle
// switch a plain click toggles the clicked entry; without it a plain click
// selects that entry alone.
#include "app/generic_list.h"
#include "app/glist_xml_handler.h"
#include "app/dialog_load.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_list_ctrl.h"

#include <gtest/gtest.h>

#include <wx/fs_mem.h>
#include <wx/xrc/xmlres.h>

namespace {

// Loads a small dialog from a resource document kept in memory, puts four entries in its list and
// sends the list mouse events to see which entries end up selected. Each click test builds its own
// ListFixture, while the document and its file system handler are registered once for the process.
// The last test needs no document and makes the library's list directly.
const char* const fixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<resource version=\"2.3.0.1\">\n"
    "  <object class=\"wxDialog\" name=\"DLG_ListFixture\" subclass=\"KendavorDialog\">\n"
    "    <style>wxCAPTION|wxCLOSE_BOX</style>\n"
    "    <object class=\"wxBoxSizer\"><orient>wxVERTICAL</orient>\n"
    "      <object class=\"sizeritem\"><flag>wxEXPAND</flag>\n"
    "        <object class=\"wxgListCtrl\" name=\"fixture_list\"><size>300,200</size></object>\n"
    "      </object>\n"
    "    </object>\n"
    "  </object>\n"
    "</resource>\n";

// A constructor cannot use the ASSERT macros, so a failed load just returns early and leaves list
// null or the dialog unshown. Tests must check list before they call click or selected, which use
// it unchecked.
struct ListFixture {
    KendavorDialog dialog;
    KendavorGenericList* list = nullptr;

    ListFixture()
    {
        // The document names the class wxgListCtrl, which wxWidgets' own handlers do not know, so
        // this has to come before LoadDialog.
        dialog_load__register_handlers();
        // The memory file system and the resource object are global: a second fixture would add
        // the same file name again, which wxWidgets reports as an error.
        static bool added = false;
        if (!added) {
            wxFileSystem::AddHandler(new wxMemoryFSHandler);
            wxMemoryFSHandler::AddFile("list_fixture.xrc", fixture);
            wxXmlResource::Get()->Load("memory:list_fixture.xrc");
            added = true;
        }
        // Fills the member dialog in place instead of making a new one, so the window lives and
        // ends with the fixture.
        if (!wxXmlResource::Get()->LoadDialog(&dialog, nullptr, "DLG_ListFixture"))
            return;
        list = dynamic_cast<KendavorGenericList*>(dialog.FindWindow(wxXmlResource::GetXRCID("fixture_list")));
        if (!list)
            return;
        list->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, 200);
        for (int i = 0; i < 4; i++)
            list->InsertItem(i, wxString::Format("entry %d", i));
        dialog.Show();
        // Lets the pending show and size events run, so that the row rectangles used by click are
        // those of a laid-out list.
        wxYield();
    }

    // A plain left click on row `item`, as the mouse delivers it.
    void click(long item)
    {
        wxRect rect;
        list->GetItemRect(item, rect);
        wxWindow* main = list->rows_window();
        ASSERT_NE(nullptr, main);
        // GetItemRect answers in the list's coordinates, but the event needs those of the inner
        // window that draws the rows, hence the way through screen coordinates. In a row 20 pixels
        // high the point is 10 right of and 10 below its corner.
        wxPoint at = main->ScreenToClient(list->ClientToScreen(rect.GetPosition() + wxPoint(10, rect.height / 2)));
        // ProcessEvent runs the handlers before it returns, so the selection can be read straight
        // after the click.
        for (wxEventType kind : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(kind);
            event.SetPosition(at);
            event.SetEventObject(main);
            main->GetEventHandler()->ProcessEvent(event);
        }
    }

    std::vector<long> selected() const
    {
        std::vector<long> out;
        for (long i = 0; i < list->GetItemCount(); i++)
            if (list->GetItemState(i, wxLIST_STATE_SELECTED))
                out.push_back(i);
        return out;
    }
};

} // namespace

TEST(UiListToggle, APlainClickTogglesUnderTheSwitch)
{
    ListFixture f;
    ASSERT_NE(nullptr, f.list);
    // In a single-selection list entries 1 and 3 could not be selected together, and the toggle
    // checks would mean nothing.
    EXPECT_FALSE(f.list->HasFlag(wxLC_SINGLE_SEL));
    f.list->set_click_toggles(true);
    f.click(1);
    f.click(3);
    EXPECT_EQ((std::vector<long>{1, 3}), f.selected());
    // The second click on entry 1 must take away that entry alone and leave 3 selected.
    f.click(1);
    EXPECT_EQ((std::vector<long>{3}), f.selected());
}

TEST(UiListToggle, WithoutTheSwitchAPlainClickSelectsOneEntry)
{
    ListFixture f;
    ASSERT_NE(nullptr, f.list);
    f.click(1);
    f.click(3);
    EXPECT_EQ((std::vector<long>{3}), f.selected());
}

// The list is a child of the dialog on the stack and is deleted with it, so the bare new needs no
// delete.
TEST(UiListToggle, TheLibraryListIsAVirtualListWithoutRows)
{
    KendavorDialog parent;
    parent.Create(nullptr, wxID_ANY, "library");
    auto* list = new KendavorListCtrl(&parent, wxID_ANY, wxDefaultPosition, wxSize(300, 200),
                                      wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES);
    EXPECT_TRUE(list->HasFlag(wxLC_VIRTUAL));
    EXPECT_EQ(0, list->GetItemCount());
    list->set_click_toggles(true);
    EXPECT_TRUE(list->click_toggles());
}
