// The item library's list of entries (see kendavor_list_ctrl.h).
#include "app/kendavor_list_ctrl.h"

#include <algorithm>

#include <wx/dcclient.h>

// Shows library entries in a virtual list that stores no rows itself: each request for a cell or
// an icon is passed on with its row number. SetContext supplies the records for these requests and
// lays out the child windows; until it has run, cells are empty and the icon is -1, meaning none.
KendavorListCtrl::KendavorListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
    : KendavorGenericList(parent, id, pos, size, style, validator, name)
{
}

void KendavorListCtrl::SetContext(session_info* session, vector* vec)
{
    m_session = session;
    m_vector = vec;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // A text height of 17 gives a header of 25; in a client area 300 high the rows then start at
    // 25 and are 275 high.
    const int header = dc.GetTextExtent("H").GetHeight() + 8;
    const wxSize client = GetClientSize();
    wxWindow* rows = rows_window();
    for (wxWindow* child : GetChildren()) {
        // The clamp matters because wxWidgets reads a size of -1 as "default", not as a length.
        // Any child other than the rows window is placed as the header.
        if (child == rows)
            child->SetSize(0, header, client.GetWidth(), std::max(0, client.GetHeight() - header));
        else
            child->SetSize(0, 0, client.GetWidth(), header);
    }
}

wxString KendavorListCtrl::OnGetItemText(long item, long column) const
{
    return m_session ? library_list__cell_text(m_session, item, column) : wxString();
}

int KendavorListCtrl::OnGetItemImage(long item) const
{
    return m_session ? library_list__row_image(m_session, m_vector, item) : -1;
}
