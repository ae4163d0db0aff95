// Rows shown in the program's virtual lists read back as a plain list that
// was given the same rows item by item: texts, data and shading; a refill
// clears the selection either way.
#include "app/generic_list.h"
#include "app/list_rows.h"
#include "app/rows_list.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

// Fills three lists with the same made-up rows through list_show_rows and reads them back through
// the getters they share. The plain list, which stores its own items, is the reference that the
// two virtual lists must equal. The fills follow one another on the same lists, so each also has
// to replace what the one before it left.
std::vector<list_row> sample_rows(int count)
{
    std::vector<list_row> rows;
    for (int i = 0; i < count; i++) {
        list_row r;
        // An empty first cell, a name with a non-ASCII letter, and a third
        // cell only on some rows.
        r.cells = {i % 2 ? "*" : "", "Grundriss \xc3\xbc " + std::to_string(i)};
        // Rows 0, 3 and 6 get this cell. The others hold two cells for three columns, so reading
        // the last column of a short row is covered too.
        if (i % 3 == 0)
            r.cells.push_back("Phase " + std::to_string(i));
        // Starting at 1000 keeps a row's data apart from the 0 that is read where there is no row.
        r.data = 1000 + i;
        r.shaded = i % 2 == 1;
        rows.push_back(r);
    }
    return rows;
}

struct shown_row {
    std::vector<std::string> texts;
    long data;
    bool shaded;
    bool operator==(const shown_row& o) const
    {
        return texts == o.texts && data == o.data && shaded == o.shaded;
    }
};

// Takes one text for each column, not for each cell given, so a short row reads back with an empty
// last text. Shading is judged by comparing the row's background with the colour passed to the
// fill.
std::vector<shown_row> read_back(wxGenericListCtrl* list, const wxColour& shade)
{
    std::vector<shown_row> rows;
    for (long row = 0; row < list->GetItemCount(); row++) {
        shown_row r{{}, list_row_data(list, row), list->GetItemBackgroundColour(row) == shade};
        for (int column = 0; column < list->GetColumnCount(); column++)
            r.texts.push_back(list->GetItemText(row, column).utf8_string());
        rows.push_back(r);
    }
    return rows;
}

TEST(ListRows, VirtualListsShowWhatAPlainListIsGiven)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "lists");
    auto* held = new KendavorRowsList();
    ASSERT_TRUE(held->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL));
    auto* generic = new KendavorGenericList(frame, wxID_ANY, wxPoint(0, 200), wxSize(300, 200),
                                            wxLC_REPORT | wxLC_VIRTUAL);
    auto* plain = new wxListCtrl(frame, wxID_ANY, wxPoint(0, 400), wxSize(300, 200), wxLC_REPORT);
    // The plain list fits in here because wxListCtrl derives from the generic control on this
    // platform; with a native wxListCtrl this would not compile.
    const std::vector<wxGenericListCtrl*> lists = {held, generic, plain};
    for (wxGenericListCtrl* list : lists)
        for (const char* heading : {"", "Sheet Name", "Phase"})
            list->InsertColumn(list->GetColumnCount(), heading);
    frame->Show();
    const wxColour shade(230, 230, 230);

    // The counts shrink the lists, empty them and grow them again from nothing.
    for (int count : {7, 3, 0, 5}) {
        SCOPED_TRACE(count);
        for (wxGenericListCtrl* list : lists) {
            // When the fills of 7, 3, 0 and 5 begin, the lists hold 0, 7, 3 and 0 rows, so there
            // is a selection to clear at the second and third.
            if (list->GetItemCount() > 1)
                list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            list_show_rows(list, sample_rows(count), shade);
            EXPECT_EQ(count, list->GetItemCount());
            EXPECT_EQ(0, list->GetSelectedItemCount());
        }
        const std::vector<shown_row> expected = read_back(plain, shade);
        ASSERT_EQ((size_t)count, expected.size());
        // Checks the reference itself by hand; otherwise three lists that went wrong alike would
        // still agree. Row 1 is odd, hence shaded, and its data is 1000 + 1.
        if (count > 1) {
            EXPECT_EQ("Grundriss \xc3\xbc 1", expected[1].texts[1]);
            EXPECT_EQ(1001, expected[1].data);
            EXPECT_TRUE(expected[1].shaded);
            EXPECT_FALSE(expected[0].shaded);
        }
        EXPECT_EQ(expected, read_back(held, shade));
        EXPECT_EQ(expected, read_back(generic, shade));
    }
    // Past the rows there is no data to read.
    EXPECT_EQ(0, list_row_data(held, 5));
    // The last fill left rows 0 to 4, so the 5 above is the first index past the end and -1 the
    // one before the start.
    EXPECT_EQ(0, list_row_data(generic, -1));
    // Destroy on a top-level window only queues the deletion; the yield lets it happen, and the
    // lists go with their parent.
    frame->Destroy();
    wxYield();
}

} // namespace
