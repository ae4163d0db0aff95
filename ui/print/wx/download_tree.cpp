// The download dialog's check tree: building it from the open project's
// volumes, a specification document's pages listed when a marked-up
// export opens or checks it, the check states and their propagation, the
// two selection buttons, and the run's view of it.
#include "ui/print/wx/download_tree.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_busy_cursor.h"
#include "core/bridge_volume_fetch.h"
#include "core/records/pdf_page_info.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_pages_to_entries.h"
#include "imaging/pdf_fetch_page.h"
#include "measure/model/meas_write_sheets.h"
#include "ui/print/wx/download_dialog.h"
#include "ui/print/download_request.h"
#include "ui/sheets/volume_rules.h"
#include "volume/download_files.h"
#include "volume/sheet_files.h"
#include "volume/upload_queue_calls.h"
#include "volume/volume_aux.h"

#include <wx/treectrl.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum { KEY_PAGES = -3, KEY_VOLUME = -2, KEY_DOCUMENT = -1 };
enum { IMAGE_FOLDER = 0, IMAGE_FOLDER_OPEN = 1, IMAGE_FILE = 2, IMAGE_PDF = 3 };

// The label of a document's only child until its pages are listed; the
// number after it is the document's volume index counted from 1. The
// placeholder carries no key: its document's item holds the volume.
const char PLACEHOLDER_PREFIX[] = "<Loading Sheets> (";

// The key of a tree item: a sheet leaf (volume, sheet, phase), a plan
// volume's item (volume, KEY_VOLUME), a document's leaf (volume,
// KEY_DOCUMENT), or a document whose pages are its children (volume,
// KEY_PAGES; not a leaf, so no look-up of a leaf ever finds it).
struct item_key : public wxTreeItemData {
    item_key(int v, int s, int p) : volume(v), sheet(s), phase(p) {}
    int volume, sheet, phase;
};

void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "volume_download", line, 7, text, nullptr);
}

// The tree's font, which every item is drawn with: the dialog's font at
// half the height of the status line above the tree.
void set_tree_font(wxWindow* dialog, wxTreeCtrl* tree)
{
    wxWindow* status = dialog->FindWindow("dl_save_type_status");
    const int height = status ? status->GetClientSize().GetHeight() / 2 : 0;
    if (height <= 0)
        return;
    wxFont font = dialog->GetFont();
    font.SetPixelSize(wxSize(0, height));
    if (font.IsOk())
        tree->SetFont(font);
}

const item_key* key_of(wxTreeCtrl* tree, wxTreeItemId item)
{
    return item.IsOk() ? dynamic_cast<const item_key*>(tree->GetItemData(item)) : nullptr;
}

int state_of(wxTreeCtrl* tree, wxTreeItemId item)
{
    int state = tree->GetItemState(item);
    return state == wxTREE_ITEMSTATE_NONE ? 0 : state;
}

wxTreeItemId find_key(wxTreeCtrl* tree, wxTreeItemId from, int volume, int sheet, int phase)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk();
         child = tree->GetNextChild(from, cookie)) {
        const item_key* key = key_of(tree, child);
        if (key && key->volume == volume && key->sheet == sheet && key->phase == phase)
            return child;
        wxTreeItemId below = find_key(tree, child, volume, sheet, phase);
        if (below.IsOk())
            return below;
    }
    return wxTreeItemId();
}

// The child of `parent` labelled `label`, appended as a folder when absent.
wxTreeItemId folder_item(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        if (tree->GetItemText(child) == label && !key_of(tree, child))
            return child;
    wxTreeItemId item = tree->AppendItem(parent, label, IMAGE_FOLDER);
    tree->SetItemImage(item, IMAGE_FOLDER_OPEN, wxTreeItemIcon_Expanded);
    tree->SetItemImage(item, IMAGE_FOLDER_OPEN, wxTreeItemIcon_SelectedExpanded);
    tree->SetItemState(item, 0);
    return item;
}

// The folder of a "/"-joined name (all parts but the last) and its last part.
wxTreeItemId folder_of(wxTreeCtrl* tree, const std::string& name, std::string* last)
{
    wxTreeItemId at = tree->GetRootItem();
    size_t start = 0;
    for (size_t slash = name.find('/'); slash != std::string::npos;
         start = slash + 1, slash = name.find('/', start)) {
        std::string part = name.substr(start, slash - start);
        if (!part.empty())
            at = folder_item(tree, at, wxString::FromUTF8(part));
    }
    *last = name.substr(start);
    return at;
}

wxTreeItemId add_leaf(wxTreeCtrl* tree, wxTreeItemId parent, const std::string& label, int image,
                      item_key* key)
{
    wxTreeItemId item = tree->AppendItem(parent, wxString::FromUTF8(label), image, -1, key);
    tree->SetItemState(item, 0);
    return item;
}

std::string count_suffix(int count, bool files)
{
    if (count <= 0)
        return "";
    std::string word = files ? "File" : "Sheet";
    if (count == 1)
        return "  (1 " + word + ")";
    return "  (" + std::to_string(count) + " " + word + "s)";
}

// Whether a document of the open internet project is already in the
// project it is being downloaded into (its address among the target's).
bool already_in_target(const session_info* s, const char* url)
{
    const download_request& request = download_request_now();
    return s->kdv_loaded > 0 && request.destination && url && url[0] &&
           volume_aux__has_source_url(url, request.target_volume_count, request.target_volumes);
}

// Checks the leaf of (volume, sheet) below the root unless it is checked.
void check_leaf(const session_info* s, wxTreeCtrl* tree, int volume, int sheet)
{
    wxTreeItemId leaf = find_key(tree, tree->GetRootItem(), volume, sheet, 0);
    if (leaf.IsOk() && state_of(tree, leaf) != 2) {
        tree->SetItemState(leaf, 2);
        check_tree_parents(s, tree, leaf);
    }
}

// Select All and Select Drawings of a download into the program: every
// document (with `documents`) and sheet not yet in the target project.
void check_not_downloaded(KendavorFrame* frame, wxTreeCtrl* tree, bool documents)
{
    session_info* s = &frame->session_info;
    for (int i = 0; i < s->kdv_volume_count; i++) {
        const volume_record& volume = s->kdv_volumes[i];
        if (volume.spec) {
            if (documents && !already_in_target(s, volume.source_url))
                check_leaf(s, tree, i, KEY_DOCUMENT);
            continue;
        }
        for (int j = 0; j < volume.sheet_count && volume.sheets; j++)
            if (!already_in_target(s, volume.sheets[j].source_url))
                check_leaf(s, tree, i, j);
    }
}

// A specification document: a leaf, or in a marked-up export of the
// program's own project an item whose pages are listed on demand (listing
// may need a download and a run of the PDF converter).
void add_document(const session_info* s, wxTreeCtrl* tree, const volume_record& volume,
                  int index, bool internet)
{
    char label[1024];
    download_volume_label(volume, internet, label, sizeof label);
    std::string last;
    wxTreeItemId folder = folder_of(tree, label, &last);
    if (already_in_target(s, volume.source_url))
        last = "* " + last;
    int pages = volume.page_count;
    if (pages > 0)
        last += " (" + std::to_string(pages) + " page" + (pages == 1 ? ")" : "s)");
    if (internet || !download_request_now().marked_up) {
        add_leaf(tree, folder, last, IMAGE_PDF, new item_key(index, KEY_DOCUMENT, 0));
        return;
    }
    wxTreeItemId item = add_leaf(tree, folder, last, IMAGE_PDF, new item_key(index, KEY_PAGES, 0));
    add_leaf(tree, item, PLACEHOLDER_PREFIX + std::to_string(index + 1) + ")", IMAGE_FILE, nullptr);
}

// The volume of a document item whose pages are not listed yet (its first
// child is still the keyless placeholder); -1 for any other item.
int unlisted_volume(wxTreeCtrl* tree, wxTreeItemId item, wxTreeItemId first_child)
{
    const item_key* key = key_of(tree, item);
    if (!key || key->sheet != KEY_PAGES || key_of(tree, first_child))
        return -1;
    return key->volume;
}

// The item of volume `v` as a whole: a plan volume's, or a document's that
// lists its pages.
wxTreeItemId volume_item(wxTreeCtrl* tree, int v)
{
    wxTreeItemId item = find_key(tree, tree->GetRootItem(), v, KEY_VOLUME, 0);
    return item.IsOk() ? item : find_key(tree, tree->GetRootItem(), v, KEY_PAGES, 0);
}

// Unchecks every item below `item` except `kept` and what lies below it.
void uncheck_tree_others(wxTreeCtrl* tree, wxTreeItemId item, wxTreeItemId kept)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie)) {
        if (child == kept)
            continue;
        if (state_of(tree, child) != 0)
            tree->SetItemState(child, 0);
        uncheck_tree_others(tree, child, kept);
    }
}

// The converter's page-listing resolution of the Sheet Options' import
// choice: 400 or 300 for the two maxima, -1 (each page its own) otherwise.
int listing_resolution(const session_info* s)
{
    switch (sheet_options__dpi_choice(s->import_dpi, s->import_ask_dpi != 0)) {
    case 2:
        return 400;
    case 1:
        return 300;
    default:
        return -1;
    }
}

// Makes specification document `volume` of the open project a local file
// in `path`. False when it cannot be had.
bool document_file(KendavorFrame* frame, const volume_record& volume, char* path, int path_size)
{
    session_info* s = &frame->session_info;
    path[0] = 0;
    if (s->project_kind == 1)
        return volume_get__file_by_id(s, volume.volume_id, -1, volume.spec_file_id,
                                      volume.spec_sha1, path, path_size, nullptr, 0, 0, 1, 0,
                                      frame, frame->DLG_DownloadExport) == 1 &&
               path[0];
    return volume_zad__get_file(s, volume.new_file, volume.file_base, volume.old_file_name, path,
                                path_size) == 1 &&
           path[0];
}

void add_plan_volume(KendavorFrame* frame, wxTreeCtrl* tree, volume_record& volume, int index,
                     bool internet)
{
    session_info* s = &frame->session_info;
    if (volume.sheet_count <= 0 || !volume.sheets)
        return;
    if (!internet)
        meas_write__mark_sheets(s, &frame->vector, volume.volume_id, volume.sheet_count,
                                volume.sheets, 1);
    char label[1024];
    download_volume_label(volume, internet, label, sizeof label);
    std::string last;
    wxTreeItemId folder = folder_of(tree, label, &last);
    wxTreeItemId item = add_leaf(tree, folder, last + count_suffix(volume.sheet_count, internet),
                                 IMAGE_FOLDER, new item_key(index, KEY_VOLUME, 0));
    tree->SetItemImage(item, IMAGE_FOLDER_OPEN, wxTreeItemIcon_Expanded);
    // A marked-up export tells the phases apart only where there are two
    // or more; otherwise a marked sheet is one starred item.
    const bool by_phase = download_request_now().marked_up && s->phase_count >= 2;
    for (int j = 0; j < volume.sheet_count; j++) {
        const sheet_record& sheet = volume.sheets[j];
        char name[256];
        volume_aux__numbered_name(sheet.description, sheet.dup_number, 1, name, sizeof name);
        bool made = false;
        for (int p = 0; by_phase && p < s->phase_count && p < 12; p++) {
            if (!sheet.phase_marks[p][0])
                continue;
            add_leaf(tree, item, std::string("* ") + name + " - " + s->phases[p].name, IMAGE_FILE,
                     new item_key(index, j, p));
            made = true;
        }
        if (made || (download_request_now().with_meas && !sheet.has_marks))
            continue;
        bool star = internet ? already_in_target(s, sheet.source_url)
                             : !by_phase && sheet.has_marks;
        add_leaf(tree, item, (star ? std::string("* ") : std::string()) + name, IMAGE_FILE,
                 new item_key(index, j, 0));
    }
}

} // namespace

wxTreeCtrl* download_tree(KendavorFrame* frame)
{
    wxWindow* dialog = frame ? frame->DLG_DownloadExport.get() : nullptr;
    return dialog ? dynamic_cast<wxTreeCtrl*>(dialog->FindWindow("dl_file_tree")) : nullptr;
}

volume_record* download_volumes(session_info* s, frame_info* f, int* count)
{
    if (s->kdv_loaded > 0) {
        *count = s->kdv_volume_count;
        return s->kdv_volumes;
    }
    if (s->project_kind == 3 || s->project_kind == 4) {
        *count = s->local_volume_count;
        return s->local_volumes;
    }
    if (s->project_kind == 1) {
        *count = f->tmp_volume_ct;
        return f->tmp_volumes;
    }
    *count = 0;
    return nullptr;
}

void m_download_fill_tree(KendavorFrame* frame)
{
    wxTreeCtrl* tree = download_tree(frame);
    if (!tree)
        return;
    trace(frame, __LINE__, "m_download_fill_tree");
    session_info* s = &frame->session_info;
    tree->Freeze();
    set_tree_font(frame->DLG_DownloadExport.get(), tree);
    tree->DeleteAllItems();
    wxTreeItemId root = tree->AddRoot("root");
    tree->SetItemState(root, 0);
    int count = 0;
    volume_record* volumes = download_volumes(s, &frame->frame_info, &count);
    const bool internet = s->kdv_loaded > 0;
    for (int i = 0; i < count; i++) {
        if (!download_volume_present(volumes[i], internet))
            continue;
        if (volumes[i].spec)
            add_document(s, tree, volumes[i], i, internet);
        else
            add_plan_volume(frame, tree, volumes[i], i, internet);
    }
    tree->Thaw();
}

void m_download_load_sheets(KendavorFrame* frame, wxTreeCtrl* tree, wxTreeItemId item)
{
    if (!tree || !item.IsOk())
        return;
    wxTreeItemIdValue cookie;
    wxTreeItemId placeholder = tree->GetFirstChild(item, cookie);
    if (!placeholder.IsOk())
        return;
    const int index = unlisted_volume(tree, item, placeholder);
    if (index < 0)
        return;
    trace(frame, __LINE__, "m_download_load_sheets");
    session_info* s = &frame->session_info;
    const int kind = s->project_kind;
    if (s->kdv_loaded > 0 || (kind != 1 && kind != 3 && kind != 4))
        return;
    int count = 0;
    volume_record* volumes = download_volumes(s, &frame->frame_info, &count);
    if (!volumes || index >= count || !volumes[index].spec ||
        !download_volume_present(volumes[index], false))
        return;
    volume_record& volume = volumes[index];

    busy_cursor_scope busy;
    char path[SHEET_PATH_SIZE] = "";
    pending_copy_release done{path};
    if (!document_file(frame, volume, path, sizeof path)) {
        trace(frame, __LINE__, "m_download_load_sheets, document not available");
        return;
    }
    int page_count = 0, first_oversized = 0;
    uint8_t password_needed = 0;
    pdf_page_info* pages = pdf_get_page_info(
        s->pdf2image_path, s->server_cache_path, false, path, false, 0, &page_count,
        listing_resolution(s), &first_oversized, s->log_path, &password_needed, nullptr,
        frame->DLG_DownloadExport);
    if (!pages || page_count <= 0) {
        free(pages);
        trace(frame, __LINE__, "m_download_load_sheets, no pages");
        return;
    }
    int sheet_count = 0;
    sheet_record* sheets = nullptr;
    util_wx_pages_to_entries(page_count, &pages, &sheet_count, &sheets);
    if (!sheets || sheet_count <= 0) {
        free(sheets);
        return;
    }
    volume_aux__number_sheets_if_any(sheet_count, sheets);
    const bool marked_up = download_request_now().marked_up != 0;
    if (marked_up)
        meas_write__mark_sheets(s, &frame->vector, volume.volume_id, sheet_count, sheets, 1);

    // The pages take the placeholder's check state, so that a document
    // checked before its pages could be listed stays checked throughout.
    const int state = state_of(tree, placeholder);
    const int phases = s->phase_count > 0 ? (s->phase_count < 12 ? s->phase_count : 12) : 1;
    bool placed = false;
    auto place = [&](const std::string& label, int sheet, int phase) {
        if (!placed) {
            tree->SetItemText(placeholder, wxString::FromUTF8(label));
            tree->SetItemData(placeholder, new item_key(index, sheet, phase));
            placed = true;
            return;
        }
        wxTreeItemId page =
            add_leaf(tree, item, label, IMAGE_FILE, new item_key(index, sheet, phase));
        tree->SetItemState(page, state);
    };
    tree->Freeze();
    for (int j = 0; j < sheet_count; j++) {
        const sheet_record& sheet = sheets[j];
        char name[256];
        volume_aux__numbered_name(sheet.description, sheet.dup_number, 0, name, sizeof name);
        bool made = false;
        for (int p = 0; marked_up && p < phases; p++) {
            if (!sheet.phase_marks[p][0])
                continue;
            std::string phase = s->phase_count > 0 ? s->phases[p].name : "";
            place(std::string("* ") + name + " - " + phase, j, p);
            made = true;
        }
        if (!made && !download_request_now().with_meas)
            place(name, j, 0);
    }
    tree->Thaw();

    // From now on the volume holds its pages as its sheets.
    free(volume.sheets);
    volume.sheets = sheets;
    volume.sheet_count = sheet_count;
    volume.sheet_capacity = sheet_count;
}

wxTreeItemId tree_find_item(wxTreeCtrl* tree, wxTreeItemId from, int volume, int sheet, int phase)
{
    return find_key(tree, from, volume, sheet, phase);
}

wxTreeItemId tree_find_label(wxTreeCtrl* tree, wxTreeItemId from, const wxString& label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk();
         child = tree->GetNextChild(from, cookie)) {
        if (tree->GetItemText(child) == label)
            return child;
        wxTreeItemId below = tree_find_label(tree, child, label);
        if (below.IsOk())
            return below;
    }
    return wxTreeItemId();
}

void check_tree_children(wxTreeCtrl* tree, wxTreeItemId item, int state)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie)) {
        tree->SetItemState(child, state);
        check_tree_children(tree, child, state);
    }
}

void check_tree_parents(const session_info* s, wxTreeCtrl* tree, wxTreeItemId item)
{
    report__log(s->log_path, "volume_download", __LINE__, 7, "check_tree_parents", nullptr);
    wxTreeItemId parent = tree->GetItemParent(item);
    if (!parent.IsOk() || parent == tree->GetRootItem())
        return;
    const int state = state_of(tree, item);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        if (state_of(tree, child) != state) {
            if (state_of(tree, parent) != 1)
                tree->SetItemState(parent, 1);
            check_tree_parents(s, tree, parent);
            return;
        }
    }
    if (state_of(tree, parent) != state) {
        tree->SetItemState(parent, state);
        check_tree_parents(s, tree, parent);
    }
}

bool tree_any_checked(wxTreeCtrl* tree)
{
    if (!tree || !tree->GetRootItem().IsOk())
        return false;
    std::vector<wxTreeItemId> open{tree->GetRootItem()};
    while (!open.empty()) {
        wxTreeItemId at = open.back();
        open.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(at, cookie); child.IsOk();
             child = tree->GetNextChild(at, cookie)) {
            if (state_of(tree, child) != 0)
                return true;
            open.push_back(child);
        }
    }
    return false;
}

int tree_checked_volume(wxTreeCtrl* tree)
{
    if (!tree || !tree->GetRootItem().IsOk())
        return -1;
    wxTreeItemId at = tree->GetRootItem();
    while (tree->GetChildrenCount(at, false) > 0) {
        wxTreeItemIdValue cookie;
        wxTreeItemId next;
        for (wxTreeItemId child = tree->GetFirstChild(at, cookie); child.IsOk();
             child = tree->GetNextChild(at, cookie))
            if (state_of(tree, child) != 0) {
                next = child;
                break;
            }
        if (!next.IsOk())
            return -1;
        at = next;
    }
    // A volume item without children (its sheets all left out by the
    // filter) is no leaf of the item map: nothing of it is checked.
    const item_key* key = key_of(tree, at);
    return key && key->sheet != KEY_VOLUME && key->sheet != KEY_PAGES ? key->volume : -1;
}

bool download_tree_checks::sheet_checked(int volume, int sheet)
{
    wxTreeItemId item = find_key(tree_, tree_->GetRootItem(), volume, sheet, 0);
    return item.IsOk() && state_of(tree_, item) == 2;
}

int download_tree_checks::document_state(int volume, const char*)
{
    wxTreeItemId item = find_key(tree_, tree_->GetRootItem(), volume, KEY_DOCUMENT, 0);
    return item.IsOk() ? state_of(tree_, item) : -1;
}

void download_tree_checks::volume_reached(int volume, const char*)
{
    // A marked-up export reaches a document with its pages as a volume.
    wxTreeItemId item = volume_item(tree_, volume);
    if (item.IsOk())
        tree_->SetItemState(item, 0);
}

void download_tree_checks::done(wxTreeItemId item, bool star)
{
    if (!item.IsOk())
        return;
    if (star)
        tree_->SetItemText(item, "* " + tree_->GetItemText(item));
    tree_->SetItemState(item, 0);
    tree_->EnsureVisible(item);
}

void download_tree_checks::sheet_done(int volume, int sheet, bool star)
{
    done(find_key(tree_, tree_->GetRootItem(), volume, sheet, 0), star);
}

void download_tree_checks::document_done(int volume, const char*, bool star)
{
    done(find_key(tree_, tree_->GetRootItem(), volume, KEY_DOCUMENT, 0), star);
}

void KendavorFrame::TreeState(wxTreeEvent& event)
{
    trace(this, __LINE__, "TreeState");
    wxTreeCtrl* tree = download_tree(this);
    wxTreeItemId item = event.GetItem();
    if (!tree || !item.IsOk())
        return;
    const int state = state_of(tree, item) == 2 ? 0 : 2;
    tree->SetItemState(item, state);
    const bool marked_up = download_request_now().marked_up;
    // A marked-up export is one PDF of one volume or document: checking
    // elsewhere clears every other one.
    if (tree->ItemHasChildren(item)) {
        if (marked_up)
            m_download_load_sheets(this, tree, item);
        check_tree_children(tree, item, state);
        if (marked_up)
            uncheck_tree_others(tree, tree->GetRootItem(), item);
    } else if (marked_up) {
        uncheck_tree_others(tree, tree->GetRootItem(), tree->GetItemParent(item));
    }
    check_tree_parents(&session_info, tree, item);
    m_download_select_labels(this);
}

void KendavorFrame::TreeExpand(wxTreeEvent& event)
{
    trace(this, __LINE__, "TreeExpand");
    if (session_info.kdv_loaded > 0 || !download_request_now().marked_up)
        return;
    m_download_load_sheets(this, download_tree(this), event.GetItem());
}

void KendavorFrame::OnDownload_SelectAll(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_SelectAll");
    wxTreeCtrl* tree = download_tree(this);
    if (!tree || !tree->GetRootItem().IsOk())
        return;
    int count = 0;
    download_volumes(&session_info, &frame_info, &count);
    if (session_info.kdv_loaded > 0 && download_request_now().destination) {
        check_not_downloaded(this, tree, true);
    } else if (download_request_now().marked_up && count > 1) {
        // The checked volume whole: a plan volume's sheets or a
        // document's listed pages.
        int v = tree_checked_volume(tree);
        wxTreeItemId item;
        if (v >= 0)
            item = volume_item(tree, v);
        if (item.IsOk()) {
            tree->SetItemState(item, 2);
            check_tree_children(tree, item, 2);
            check_tree_parents(&session_info, tree, item);
        }
    } else {
        check_tree_children(tree, tree->GetRootItem(), 2);
    }
    m_download_select_labels(this);
}

void KendavorFrame::OnDownload_SelectDrawings(wxCommandEvent&)
{
    trace(this, __LINE__, "OnDownload_SelectDrawings");
    wxTreeCtrl* tree = download_tree(this);
    if (!tree || !tree->GetRootItem().IsOk())
        return;
    if (session_info.kdv_loaded > 0 && download_request_now().destination) {
        check_not_downloaded(this, tree, false);
        m_download_select_labels(this);
        return;
    }
    int count = 0;
    volume_record* volumes = download_volumes(&session_info, &frame_info, &count);
    const int only = download_request_now().marked_up ? std::max(0, tree_checked_volume(tree)) : -1;
    for (int i = 0; i < count; i++) {
        // A document counts only in a marked-up export, once its pages
        // are listed as its sheets.
        if ((only >= 0 && i != only) || (only < 0 && volumes[i].spec) ||
            !download_volume_present(volumes[i], session_info.kdv_loaded > 0))
            continue;
        if (only < 0) {
            // Every plan volume, whole.
            wxTreeItemId item = find_key(tree, tree->GetRootItem(), i, KEY_VOLUME, 0);
            if (item.IsOk()) {
                tree->SetItemState(item, 2);
                check_tree_children(tree, item, 2);
                check_tree_parents(&session_info, tree, item);
            }
            continue;
        }
        for (int j = 0; j < volumes[i].sheet_count && volumes[i].sheets; j++)
            for (int p = 0; p < 12; p++) {
                if (!volumes[i].sheets[j].phase_marks[p][0])
                    continue;
                wxTreeItemId leaf = find_key(tree, tree->GetRootItem(), i, j, p);
                if (leaf.IsOk() && state_of(tree, leaf) != 2) {
                    tree->SetItemState(leaf, 2);
                    check_tree_parents(&session_info, tree, leaf);
                }
            }
    }
    m_download_select_labels(this);
}
