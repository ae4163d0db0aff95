// The generic list control's plain-click toggle and its virtual texts.
#include "app/generic_list.h"

KendavorGenericList::KendavorGenericList(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style,
                                         const wxValidator& validator, const wxString& name)
{
    Create(parent, id, pos, size, style, validator, name);
}

bool KendavorGenericList::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxValidator& validator,
                                 const wxString& name)
{
    if (!wxGenericListCtrl::Create(parent, id, pos, size, style, validator, name))
        return false;
    // Clicks land on the list's inner window; a handler bound there runs
    // before the list's own, so it can mark the click as a Ctrl+click.
    if (wxWindow* rows = rows_window())
        rows->Bind(wxEVT_LEFT_DOWN, &KendavorGenericList::on_left_down, this);
    return true;
}

wxWindow* KendavorGenericList::rows_window() const
{
    // The toolkit declares its inner window's class only by name; it is
    // the child at the address the list keeps.
    for (wxWindow* child : GetChildren())
        if (static_cast<const void*>(child) == static_cast<const void*>(m_mainWin))
            return child;
    return nullptr;
}

void KendavorGenericList::on_left_down(wxMouseEvent& event)
{
    if (m_click_toggles && !HasFlag(wxLC_SINGLE_SEL) && !event.ShiftDown())
        event.SetControlDown(true);
    event.Skip();
}

wxString KendavorGenericList::OnGetItemText(long item, long column) const
{
    return m_text_source ? m_text_source(item, column) : m_rows.text(item, column);
}

wxItemAttr* KendavorGenericList::OnGetItemAttr(long item) const
{
    return m_text_source ? nullptr : m_rows.attr(item);
}
