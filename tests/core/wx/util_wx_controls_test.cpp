// Small toolkit helpers: rectangles grown by points, list selection,
// colours and images held by plain code.
#include "core/wx/util_wx_controls.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>

namespace {

TEST(RectAddPoint, EmptyThenLeftAndAboveKeepsTheFirstCorner)
{
    // The rectangle at (-1, -1) with no size stands for "no points yet", so the first point
    // becomes its corner instead of stretching it from -1.
    wxRect rect(-1, -1, 0, 0);
    util_wx_rect_add_point(rect, 10, 20);
    EXPECT_EQ(wxRect(10, 20, 0, 0), rect);
    // A point to the left and above moves the corner but must keep the far edges: x goes from 10
    // to 4 and the width from 0 to 6, so the right edge stays at 10.
    util_wx_rect_add_point(rect, 4, 15);
    EXPECT_EQ(wxRect(4, 15, 6, 5), rect);
    EXPECT_EQ(10, rect.x + rect.width);
    EXPECT_EQ(20, rect.y + rect.height);
    util_wx_rect_add_point(rect, 30, 17);
    EXPECT_EQ(wxRect(4, 15, 26, 5), rect);
    util_wx_rect_add_point(rect, 8, 40);
    EXPECT_EQ(wxRect(4, 15, 26, 25), rect);
}

TEST(ListControl, DeselectAllClearsEverySelection)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "list");
    wxListCtrl* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200),
                                      wxLC_REPORT);
    list->InsertColumn(0, "Item");
    for (int i = 0; i < 5; i++)
        list->InsertItem(i, wxString::Format("row %d", i));
    // Two rows apart from each other are selected, so clearing just the first one found would not
    // pass.
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_EQ(2, list->GetSelectedItemCount());
    util_wx_list_deselect_all(list);
    EXPECT_EQ(0, list->GetSelectedItemCount());
    util_wx_list_deselect_all(nullptr);
    // Destroy only schedules a frame for deletion; the yield lets that happen before the next
    // test. The list goes with its parent.
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST(ToolkitValues, ColourAndImageSize)
{
    rgb_color color = {12, 200, 255};
    wxColour colour = util_wx_colour(&color);
    EXPECT_EQ(12, colour.Red());
    EXPECT_EQ(200, colour.Green());
    EXPECT_EQ(255, colour.Blue());
    EXPECT_EQ(255, colour.Alpha());

    // The odd start values show that a null image sets both sizes to zero instead of leaving them
    // alone.
    int width = -5, height = -5;
    util_wx_image_size(nullptr, &width, &height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    wxImage* image = new wxImage(33, 17);
    util_wx_image_size(image, &width, &height);
    EXPECT_EQ(33, width);
    EXPECT_EQ(17, height);
    util_wx_image_delete(image);
    util_wx_image_delete(nullptr);
    util_wx_safe_yield();
    EXPECT_EQ(0, util_wx_ctrl_only()); // no key is held on the test display
}

} // namespace
