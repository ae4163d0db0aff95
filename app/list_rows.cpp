// Held rows of virtual report lists, and filling any report list with rows.
#include "app/list_rows.h"

#include "app/generic_list.h"
#include "app/rows_list.h"

// Gives report lists their rows by one of two routes: virtual lists keep them here and ask for
// them when drawing, ordinary lists get them inserted one by one. held_rows decides the route for
// both list_show_rows and list_row_data, so callers need not know which kind of list they have.
void list_rows::set(std::vector<list_row> rows, const wxColour& shade)
{
    m_rows = std::move(rows);
    m_shaded.SetBackgroundColour(shade);
}

long list_rows::data(long row) const
{
    // A row out of range gives 0, the same as a row whose data was never set.
    return row >= 0 && row < size() ? m_rows[(size_t)row].data : 0;
}

wxString list_rows::text(long row, long column) const
{
    if (row < 0 || row >= size() || column < 0)
        return wxString();
    const std::vector<std::string>& cells = m_rows[(size_t)row].cells;
    // A row may hold fewer cells than the list has columns: with 2 cells, column 2 is blank.
    return (size_t)column < cells.size() ? wxString::FromUTF8(cells[(size_t)column].c_str())
                                         : wxString();
}

wxItemAttr* list_rows::attr(long row) const
{
    // The pointer stays owned by this object and is shared by the shaded rows, so a list has one
    // shade colour at a time.
    return row >= 0 && row < size() && m_rows[(size_t)row].shaded ? &m_shaded : nullptr;
}

namespace {

// The held rows of one of the program's virtual lists; null for any other.
list_rows* held_rows(wxGenericListCtrl* list)
{
    if (!list || !list->HasFlag(wxLC_VIRTUAL))
        return nullptr;
    if (auto* rows = dynamic_cast<KendavorRowsList*>(list))
        return &rows->rows();
    if (auto* generic = dynamic_cast<KendavorGenericList*>(list))
        return generic->held_rows();
    return nullptr;
}

} // namespace

void list_show_rows(wxGenericListCtrl* list, std::vector<list_row> rows, const wxColour& shade)
{
    if (!list)
        return;
    // Emptied before the held rows are replaced, so the old count and selection never apply to the
    // new rows.
    list->DeleteAllItems();
    if (list_rows* held = held_rows(list)) {
        held->set(std::move(rows), shade);
        list->SetItemCount(held->size());
        list->Refresh();
        return;
    }
    const int columns = list->GetColumnCount();
    for (const list_row& r : rows) {
        const wxString first = r.cells.empty() ? wxString() : wxString::FromUTF8(r.cells[0].c_str());
        // The returned index is used from here on, since a sorted list may put the item elsewhere
        // than at the end.
        const long at = list->InsertItem(list->GetItemCount(), first);
        // Cells beyond the last column are dropped: of 5 cells in a list of 3 columns, cells 1 and
        // 2 are set here.
        for (size_t column = 1; column < r.cells.size() && (int)column < columns; column++)
            if (!r.cells[column].empty())
                list->SetItem(at, (int)column, wxString::FromUTF8(r.cells[column].c_str()));
        list->SetItemData(at, r.data);
        if (r.shaded)
            list->SetItemBackgroundColour(at, shade);
    }
}

long list_row_data(const wxGenericListCtrl* list, long row)
{
    if (!list || row < 0 || row >= list->GetItemCount())
        return 0;
    // The cast only serves held_rows, which takes a non-const list; the list is not changed.
    if (list_rows* held = held_rows(const_cast<wxGenericListCtrl*>(list)))
        return held->data(row);
    return (long)list->GetItemData(row);
}
