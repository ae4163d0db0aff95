// The Edit Sheet dialog (renaming the sheet selected in the Select Sheet
// dialog, handing over to Turbo-Edit or Arrange Sheets, replacing a
// photograph) and the Add to Document Volume dialog.
#include "ui/sheets/sheet_edit.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/sheet_calls.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/image_check.h"
#include "imaging/image_kind.h"
#include "imaging/view_change.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_edit_rules.h"
#include "ui/sheets/sheet_import_calls.h"
#include "ui/sheets/sheet_lists.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <cstring>

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_wx", line, REPORT_TRACE, text, nullptr);
}

// The code reaches OnEditSheet_ModalClose, which does the renaming; it reads the new name from the
// text field, so that field must hold the final name before this is called.
void end_edit(KendavorFrame* frame, int code)
{
    if (frame->DLG_EditSheets->IsModal())
        frame->DLG_EditSheets->EndModal(code);
}

// Turbo-Edit and Arrange or Delete: an untouched empty field stands for
// the stored name; a field of blanks is still refused.
void end_with_name(KendavorFrame* frame, int code)
{
    wxWindow* d = frame->DLG_EditSheets;
    const std::string stored =
        sheet_list_name(&frame->session_info, frame->frame_info.listed_sheets,
                        frame->frame_info.listed_sheet_ct,
                        selected_sheet_index(&frame->frame_info, frame->DLG_SelectSheet));
    std::string name = sheet_edit__name_or_stored(item_text(d, "ID_sheet_name"), stored);
    // A refused name leaves the dialog open, so the user can correct it.
    if (!edit_sheet_check_name(&name, d))
        return;
    // The trimmed or substituted name goes back into the field because OnEditSheet_ModalClose
    // takes it from there.
    item_set_text_quiet(d, "ID_sheet_name", wxString::FromUTF8(name));
    end_edit(frame, code);
}

// Null for a missing table or a row outside it, including the -1 of no selection. The pointer
// refers to the table entry itself, not to a copy.
const volume_record* listed_volume(frame_info* f, int row)
{
    return f->tmp_volumes && row >= 0 && row < f->tmp_volume_ct ? &f->tmp_volumes[row] : nullptr;
}

// Renames sheet `sheet` of volume row `volume` to `name` (UTF-8). A name
// that is empty once trimmed is never stored: it would erase the sheet's
// name.
void rename_sheet(KendavorFrame* frame, int volume, int sheet, std::string name)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    // The checks come before any load or store, so a blank name, an unknown volume or a missing
    // sheet selection changes nothing.
    if (!sheet_edit__trim_name(&name) || !listed_volume(f, volume) || sheet < 0)
        return;
    // A server rename reads the volume's sheets from pending_sheets.
    if (s->project_kind == 1)
        volume_aux__load_sheets_for_kd_volume(s, f, volume, &f->pending_sheets,
                                              &f->pending_sheet_ct, 0, frame->DLG_SelectSheet);
    volume__rename_sheet(s, f, volume, sheet, name.c_str(), frame->DLG_SelectSheet);
}

int message(const char* text, int style, wxWindow* parent)
{
    return MessageBox_replace(wxGetTranslation(text).utf8_str(),
                              wxGetTranslation("Kendavor").utf8_str(), style, parent);
}

// Any answer but Yes counts as a refusal.
bool ask(const char* text, wxWindow* parent)
{
    return message(text, MB_YES_NO | MB_ICON_QUESTION, parent) == MB_YES;
}

// The existing photograph's size, after asking when it looks like a
// drawing. False when the replacement stops here.
bool existing_photo_size(KendavorFrame* frame, int volume, int sheet, int* width, int* height)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_EditSheets;
    const volume_record* record = listed_volume(f, volume);
    sheet_images images;
    // The structure is cleared before use so that image__free below has defined contents to work
    // on even when the checks fail before the load is tried.
    memset(&images, 0, sizeof images);
    images.image_kind = -1;
    if (!record || sheet < 0 || sheet >= f->listed_sheet_ct ||
        !volume_sheet__load_image(s, f, &frame->view, &images, &frame->vector, volume,
                                  record->volume_id, f->listed_sheets, f->listed_sheet_ct, sheet,
                                  1, 0, d)) {
        image__free(&images);
        message("Can not load image", MB_OK | MB_ICON_INFORMATION, d);
        return false;
    }
    // Everything needed is copied out before the image is freed. The question is asked after that,
    // so no image is held while the user decides.
    const bool drawing = sheet_edit__is_drawing(images.dpi, images.is_mono != 0);
    *width = images.width;
    *height = images.height;
    image__free(&images);
    return !drawing ||
           ask("The existing image appears to be a drawing, not a photo.\nContinue?", d);
}

// Expects a sheet index inside listed_sheets; existing_photo_size has checked that before
// OnEditSheet_ReplacePhoto gets here.
bool replace_file(KendavorFrame* frame, int volume, int sheet, const std::string& path)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    const volume_record* record = listed_volume(f, volume);
    if (!record)
        return false;
    // Projects of other kinds replace the file by the zero-based sheet index, while the kind 1
    // call below takes a one-based number, so index 4 is passed as 5 there.
    if (s->project_kind != 1)
        return volume_zad__replace_sheet_file(s, volume, sheet, path.c_str()) != 0;
    const bool done = volume_import__replace_photo_file(
        s, record->file_base, record->volume_id, sheet + 1, f->listed_sheets[sheet].sheet_id,
        path.c_str(), frame->DLG_EditSheets);
    // Unloading and reloading happen whether or not the replacement succeeded, so listed_sheets
    // reflects what is stored in both cases.
    volume_aux__unload_volume(s, f, &frame->view, &frame->vector, 0);
    volume_aux__load_sheets_for_kd_volume(s, f, volume, &f->listed_sheets, &f->listed_sheet_ct, 0,
                                          frame->DLG_EditSheets);
    return done;
}

} // namespace

std::string sheet_list_name(const session_info*, const sheet_record* sheets, int count, int index)
{
    if (!sheets || index < 0 || index >= count)
        return std::string();
    // Returns a copy, so the name stays valid when the sheet table is loaded again later.
    return std::string(sheets[index].description);
}

bool edit_sheet_check_name(std::string* name, wxWindow* parent)
{
    if (sheet_edit__trim_name(name))
        return true;
    MessageBox_replace(wxGetTranslation("Sheet Name can not be blank").utf8_str(),
                       wxGetTranslation("Kendavor Sheet Edit").utf8_str(),
                       MB_OK | MB_ICON_INFORMATION, parent);
    return false;
}

// Works on the sheet selected in the Select Sheet dialog and only prepares and shows the form;
// OnEditSheet_ModalClose stores the result.
void m_edit_sheet_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxDialog* d = frame->DLG_EditSheets;
    const int sheet = selected_sheet_index(f, frame->DLG_SelectSheet);
    item_set_max_length(d, "ID_sheet_name", 100);
    // A project link's sheet names are the plan room's own.
    if (s->kdv_loaded > 0)
        return;
    // With no sheet selected the index is out of range, sheet_list_name returns an empty string
    // and the field starts blank.
    item_set_text_quiet(d, "ID_sheet_name", wxString::FromUTF8(sheet_list_name(
                                                s, f->listed_sheets, f->listed_sheet_ct, sheet)));
    if (auto* field = ui_control<wxTextCtrl>(d, "ID_sheet_name")) {
        field->SetFocus();
        field->SetInsertionPointEnd();
    }
    item_enable(d, "ID_sheet_name", true);
    item_enable(d, "sheet_name_label", true);
    item_enable(d, "ID_EditSheetSave", true);
    // Replacing a photograph is offered only in tour mode. The layout is redone afterwards because
    // a shown or hidden button changes the space the other controls get.
    item_show(d, "replace_photo", s->tour_mode != 0);
    d->Layout();
    util_wx_fit_xrc_bitmap(1, "ID_close_edit_sheets", d);
    d->CentreOnParent(wxBOTH);
    d->ShowWindowModal();
}

void KendavorFrame::OnEditSheet_Save(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnEditSheet_Save");
    std::string name = item_text(DLG_EditSheets, "ID_sheet_name");
    // Save takes the field literally: an empty one is refused, whereas Turbo-Edit and Arrange fall
    // back to the stored name.
    if (!edit_sheet_check_name(&name, DLG_EditSheets))
        return;
    item_set_text_quiet(DLG_EditSheets, "ID_sheet_name", wxString::FromUTF8(name));
    end_edit(this, ID_EDIT_SHEET_SAVE);
}

void KendavorFrame::OnEditSheet_Turbo(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnEditSheet_Turbo");
    end_with_name(this, ID_TURBO_EDIT);
}

void KendavorFrame::OnEditSheet_Arrange(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnEditSheet_Arrange");
    end_with_name(this, ID_EDIT_SHEET_ARRANGE);
}

void KendavorFrame::OnEditSheet_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnEditSheet_Close");
    end_edit(this, wxID_CANCEL);
}

// Closing without one of the three accepted codes stores nothing. For those three the sheet is
// renamed first, and the code then decides which dialog or list comes next.
void KendavorFrame::OnEditSheet_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(&session_info, __LINE__, "top, OnEditSheet_ModalClose");
    if (!session_info.local_projects_path[0] || IsBeingDeleted())
        return;
    wxBusyCursor busy;
    const int code = event.GetReturnCode();
    if (code != ID_TURBO_EDIT && code != ID_EDIT_SHEET_SAVE && code != ID_EDIT_SHEET_ARRANGE)
        return;
    wxWindow* chooser = DLG_SelectSheet;
    auto* list = ui_control<wxListCtrl>(chooser, "ID_sheets_list");
    const int volume = selected_volume_row(chooser);
    // Taken as UTF-8, so no locale can turn the name into nothing.
    const std::string name = item_text(DLG_EditSheets, "ID_sheet_name");
    // Sheet, row and count are read before the rename and the refill, because filling the list
    // again can drop the selection they come from.
    const int sheet = selected_sheet_index(&frame_info, chooser);
    const long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    const int count = frame_info.listed_sheet_ct;
    rename_sheet(this, volume, sheet, name);
    if (code == ID_TURBO_EDIT) {
        // Reloads listed_sheets after the rename, so Turbo-Edit starts from the new name.
        volume_aux__load_sheets_for_kd_volume(&session_info, &frame_info, volume,
                                              &frame_info.listed_sheets,
                                              &frame_info.listed_sheet_ct, 0, chooser);
        main_timer_defer(&session_info, &session_info.pending_turbo_edit, 250);
    } else if (code == ID_EDIT_SHEET_SAVE) {
        // Save stays in the Select Sheet dialog, so its list is refilled to show the new name,
        // then focused, scrolled and put back on the row that was selected before.
        m_fill_sheet_list(&session_info, &frame_info, &vector, volume, 0, list, chooser, chooser);
        if (!list)
            return;
        list->SetFocus();
        list_ensure_visible_row(list, sheet_edit__scroll_row(sheet, (int)row, count));
        list_select_row((int)row, list, true);
    } else {
        // The index must be set before the timer entry fires, since m_arrange_sheets_dlg finds its
        // volume through it.
        session_info.arrange_volume_index = volume;
        main_timer_defer(&session_info, &session_info.pending_arrange_sheets, 250);
    }
}

// Checks the old image, then the chosen file, then the sizes, and replaces only at the end. Each
// earlier step can stop the operation with the stored photograph untouched.
void KendavorFrame::OnEditSheet_ReplacePhoto(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnEditSheet_ReplacePhoto");
    wxWindow* d = DLG_EditSheets;
    const int volume = selected_volume_row(DLG_SelectSheet);
    const int sheet = selected_sheet_index(&frame_info, DLG_SelectSheet);
    int old_width = 0, old_height = 0;
    if (!existing_photo_size(this, volume, sheet, &old_width, &old_height))
        return;
    wxFileDialog chooser(d, wxGetTranslation("Select replacement photograph"), wxEmptyString,
                         wxEmptyString, document_wildcard(),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
    if (chooser.ShowModal() != wxID_OK)
        return;
    // Taken as UTF-8, so a path with non-ASCII characters keeps them on its way to the checking
    // and replacing calls.
    const std::string path = chooser.GetPath().utf8_string();
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool black_white = false;
    double factor = 1;
    char note[256] = "";
    const int verdict = image_check_file(path.c_str(), session_info.local_projects_path, false,
                                         &kind, &black_white, &compression, &width, &height, &dpi,
                                         note, sizeof note, &factor, session_info.import_dpi);
    // Only these two verdicts count as an inspected file. With any other verdict the photo test is
    // told so, whatever the kind and resolution fields contain.
    const bool inspected = verdict == IMAGE_CHECK_USABLE || verdict == IMAGE_CHECK_CONVERT;
    // A file that does not look like a photograph can still be used if the user agrees.
    if (!sheet_edit__is_photo(inspected, kind == IMAGE_KIND_JPEG, dpi) &&
        !ask("The new image does not appear to be a photo.\nContinue?", d))
        return;
    // A size mismatch cannot be overridden, unlike the photo questions: the user is told and the
    // replacement ends.
    if (!sheet_edit__sizes_match(old_width, old_height, width, height)) {
        message("The new image does not match the size of the old photo.",
                MB_OK | MB_ICON_INFORMATION, d);
        return;
    }
    message(replace_file(this, volume, sheet, path) ? "Image replaced successfully."
                                                    : "Error replacing image.",
            MB_OK | MB_ICON_INFORMATION, d);
}

// The dialog can be opened with an invalid row; then, or for a volume without a name, the label
// keeps its current text.
void m_add_to_volume_dlg(KendavorFrame* frame, int volume_row, bool saved_colour)
{
    session_info* s = &frame->session_info;
    wxDialog* d = frame->DLG_AddToVolume;
    const volume_record* volume = listed_volume(&frame->frame_info, volume_row);
    if (volume && volume->name[0])
        item_set_label(d, "add_label", wxString::FromUTF8(volume->name));
    // Zero means black and white. The saved preference is read only on request, so a caller
    // passing false, as Arrange Sheets does, starts with that choice whatever was used last.
    int color = 0;
    if (saved_colour)
        util_wx_config_read_int(s->config, "/UserPreferences/ImportColor", &color, 0);
    // The second entry of the radio box, index 1, is colour; OnAddVol_ModalClose reads it back the
    // same way.
    if (auto* mono = ui_control<wxRadioBox>(d, "add_mono"))
        mono->SetSelection(color ? 1 : 0);
    util_wx_fit_xrc_bitmap(1, "ID_close_addvol", d);
    d->Centre(wxBOTH);
    d->ShowWindowModal();
}

// Only ends the dialog; the import itself is started from OnAddVol_ModalClose, which treats any
// code but wxID_CANCEL as consent.
void KendavorFrame::OnAddVol_ImportDocuments(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnAddVol_ImportDocuments");
    if (DLG_AddToVolume->IsModal())
        DLG_AddToVolume->EndModal(wxID_OK);
}

void KendavorFrame::OnAddVol_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnAddVol_Close");
    if (DLG_AddToVolume->IsModal())
        DLG_AddToVolume->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnAddVol_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(&session_info, __LINE__, "top: OnAddVol_ModalClose");
    if (!session_info.local_projects_path[0] || IsBeingDeleted())
        return;
    // Cancelling leaves the saved colour preference alone and schedules the Select Sheet dialog
    // again.
    if (event.GetReturnCode() == wxID_CANCEL) {
        main_timer_defer(&session_info, &session_info.pending_select_sheet, 250);
        return;
    }
    const int volume = selected_volume_row(DLG_SelectSheet);
    auto* mono = ui_control<wxRadioBox>(DLG_AddToVolume, "add_mono");
    // A missing radio box counts as black and white.
    const bool color = mono && mono->GetSelection() == 1;
    // The choice is saved even when the dialog opened without reading the preference, so the next
    // opening that does read it starts from this one.
    util_wx_config_write_int(session_info.config, "/UserPreferences/ImportColor", color ? 1 : 0);
    // The file dialog of the import opens once this handler has returned,
    // outside the ended modal loop.
    CallAfter([this, volume, color] {
        // The volume row and colour were captured by value, so the import does not depend on the
        // dialogs' controls. The colour flag is passed inverted, as the call takes black and
        // white.
        volume_import__add_sheets(&session_info, &frame_info, &view, &vector, volume, !color,
                                  session_info.no_kdi != 0, this);
        // Scheduled after the import call returns and inside the deferred step, so the Select
        // Sheet dialog is not requested before the import has had its turn.
        main_timer_defer(&session_info, &session_info.pending_select_sheet, 250);
        trace(&session_info, __LINE__, "back from volume_select_sheet");
    });
}
