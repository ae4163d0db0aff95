// A report list of held rows that is a wxListCtrl (class wxListCtrl with
// subclass KendavorRowsList and style wxLC_VIRTUAL in the XRC document),
// for lists that code and tests reach as a wxListCtrl.
#pragma once

#include "app/list_rows.h"

class KendavorRowsList : public wxListCtrl {
public:
    KendavorRowsList() = default;

    list_rows& rows() { return m_rows; }
    const list_rows& rows() const { return m_rows; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    list_rows m_rows;

    wxDECLARE_DYNAMIC_CLASS(KendavorRowsList);
};
