// The item library's list of entries, without rows until the library fills it.
#include "app/kendavor_list_ctrl.h"

KendavorListCtrl::KendavorListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
    : KendavorGenericList(parent, id, pos, size, style, validator, name)
{
}

wxString KendavorListCtrl::OnGetItemText(long item, long column) const
{
    return wxString();
}

int KendavorListCtrl::OnGetItemImage(long item) const
{
    return -1;
}
