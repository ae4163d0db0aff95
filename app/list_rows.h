// The rows a virtual report list shows, held as texts. A non-virtual report
// list measures the text of every cell it is given, so refilling 2,000 rows
// (a filter keystroke, a block of sheets moved) took a visible pause; a
// virtual list over held rows measures only the rows it draws.
#pragma once

#include <string>
#include <vector>

#include <wx/listctrl.h>

struct list_row {
    std::vector<std::string> cells; // UTF-8, one per column from 0
    long data = 0;                  // what GetItemData gives for the row
    bool shaded = false;            // drawn on the shade colour
};

class list_rows {
public:
    void set(std::vector<list_row> rows, const wxColour& shade);
    long size() const { return (long)m_rows.size(); }
    long data(long row) const;
    wxString text(long row, long column) const;
    // The shade attribute of a shaded row, else null.
    wxItemAttr* attr(long row) const;

private:
    std::vector<list_row> m_rows;
    mutable wxItemAttr m_shaded;
};

// Shows `rows` in `list`: held and drawn virtually when the list is one of
// the program's virtual lists, else inserted item by item. Selection and
// focus are cleared either way, as deleting all items does.
void list_show_rows(wxGenericListCtrl* list, std::vector<list_row> rows,
                    const wxColour& shade = wxColour());

// The data of `row` of a list: its held row's for the program's virtual
// lists, else the list's own item data.
long list_row_data(const wxGenericListCtrl* list, long row);
