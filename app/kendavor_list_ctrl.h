// The item library's list of entries: a virtual report list on the
// program's generic list control, whose rows live in `session_info` and
// whose cells and icons the library window module supplies.
#pragma once

#include "app/generic_list.h"

struct session_info;
struct vector;

class KendavorListCtrl : public KendavorGenericList {
public:
    KendavorListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxListCtrlNameStr);

    // Makes the column header the height of "H" plus 8 pixels, the rows
    // the rest of the client area, and keeps the two records the cells are
    // read from.
    void SetContext(session_info* session, vector* vec);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;

private:
    session_info* m_session = nullptr;
    vector* m_vector = nullptr;
};

// The text of a cell and the icon of a row of the library's list; defined
// by the library window module.
wxString library_list__cell_text(const session_info* session, long row, long column);
int library_list__row_image(session_info* session, vector* vec, long row);
