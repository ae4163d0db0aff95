// The check tree of the download and export dialog: folders, volumes,
// sheets, phase items and specification documents of the open project,
// each leaf carrying its (volume, sheet, phase) key; check states 0
// unchecked, 1 mixed, 2 checked drawn by the state image list, parents
// following their children.
#pragma once

#include "ui/print/download_run.h"

#include <wx/treebase.h>

class KendavorFrame;
class wxTreeCtrl;
struct session_info;
struct frame_info;
struct volume_record;

// The tree of the dialog, or null.
wxTreeCtrl* download_tree(KendavorFrame* frame);

// The volume list the dialog shows: an internet project's, a local or
// file-server project's, or a server project's volume table; null with
// *count 0 for other kinds.
volume_record* download_volumes(session_info* s, frame_info* f, int* count);

// Rebuilds the tree with nothing checked.
void m_download_fill_tree(KendavorFrame* frame);
// When the first child of `item` is a specification document's
// "<Loading Sheets>" placeholder (a marked-up export of a server, local or
// file-server project): makes the document local, lists its pages through
// the PDF converter and puts a leaf per page (one per marked phase) in the
// placeholder's place; the page list becomes the volume's sheet list.
// Nothing for any other item; a document that cannot be had or has no page
// keeps its placeholder, so that a later try can list it.
void m_download_load_sheets(KendavorFrame* frame, wxTreeCtrl* tree, wxTreeItemId item);
// The leaf of (volume, sheet, phase) below `from`, or an invalid item.
wxTreeItemId tree_find_item(wxTreeCtrl* tree, wxTreeItemId from, int volume, int sheet, int phase);
// The item labelled `label` below `from` (depth first), or an invalid item.
wxTreeItemId tree_find_label(wxTreeCtrl* tree, wxTreeItemId from, const wxString& label);
// Gives `state` to every item below `item`.
void check_tree_children(wxTreeCtrl* tree, wxTreeItemId item, int state);
// Parents follow `item`: mixed when their children differ, else their
// state. Each step writes its trace line to the session's log.
void check_tree_parents(const session_info* s, wxTreeCtrl* tree, wxTreeItemId item);
// Whether an item below the root is checked or mixed.
bool tree_any_checked(wxTreeCtrl* tree);
// The volume of the first checked or mixed leaf, descending through the
// first checked or mixed item at each level; -1 when none, or when that
// leaf is a volume or document item with nothing listed below it.
int tree_checked_volume(wxTreeCtrl* tree);

// The run's view of the tree: checks read and marked done on its items.
class download_tree_checks : public download_checks {
public:
    download_tree_checks(wxTreeCtrl* tree, bool internet) : tree_(tree), internet_(internet) {}
    bool sheet_checked(int volume, int sheet) override;
    int document_state(int volume, const char* label) override;
    void volume_reached(int volume, const char* label) override;
    void sheet_done(int volume, int sheet, bool star) override;
    void document_done(int volume, const char* label, bool star) override;

private:
    void done(wxTreeItemId item, bool star);
    wxTreeCtrl* tree_;
    bool internet_;
};
