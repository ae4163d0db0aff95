// The program's generic list control (class wxgListCtrl in the XRC
// document): the toolkit's generic list with one behaviour of our own. With
// its click-toggle switch on, a plain left click toggles the clicked entry's
// selection as a Ctrl+click does, so entries are picked one click each
// without holding a key. A virtual one (wxLC_VIRTUAL) takes its cells'
// texts from a source its owner sets, or from the rows held for it
// (list_show_rows).
#pragma once

#include "app/list_rows.h"

#include <functional>

#include <wx/listctrl.h>

class KendavorGenericList : public wxGenericListCtrl {
public:
    KendavorGenericList() = default;
    KendavorGenericList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style, const wxValidator& validator = wxDefaultValidator,
                        const wxString& name = wxListCtrlNameStr);

    // Creates the native window (two-step creation) and hooks the clicks.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxListCtrlNameStr);

    // Turns the plain-click toggle on or off.
    void set_click_toggles(bool on) { m_click_toggles = on; }
    bool click_toggles() const { return m_click_toggles; }

    // The inner window that shows the rows and receives their clicks.
    wxWindow* rows_window() const;

    // Where a virtual list takes the text of a cell (row, column); without
    // a source its cells are empty.
    void set_text_source(std::function<wxString(long, long)> source)
    {
        m_text_source = std::move(source);
    }

    // The rows a virtual list shows when it has no text source.
    list_rows* held_rows() { return &m_rows; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void on_left_down(wxMouseEvent& event);

    bool m_click_toggles = false;
    std::function<wxString(long, long)> m_text_source;
    list_rows m_rows;
};
