// The wxListCtrl of held rows.
#include "app/rows_list.h"

// A virtual list asks for text and attributes as it needs them; both overrides answer from m_rows.
wxIMPLEMENT_DYNAMIC_CLASS(KendavorRowsList, wxListCtrl);

wxString KendavorRowsList::OnGetItemText(long item, long column) const
{
    return m_rows.text(item, column);
}

wxItemAttr* KendavorRowsList::OnGetItemAttr(long item) const
{
    return m_rows.attr(item);
}
