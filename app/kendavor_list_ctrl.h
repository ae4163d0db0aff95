// The item library's list of entries: a virtual report list on the
// program's generic list control, whose rows come from the item database.
// Until the library fills it, it has no rows.
#pragma once

#include "app/generic_list.h"

class KendavorListCtrl : public KendavorGenericList {
public:
    KendavorListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxListCtrlNameStr);

protected:
    // The text of row `item`, column `column` (none yet).
    wxString OnGetItemText(long item, long column) const override;
    // The image of row `item` (none).
    int OnGetItemImage(long item) const override;
};
