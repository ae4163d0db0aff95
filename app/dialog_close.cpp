// Closing the tool windows together, and ending every open modal dialog
// when the program must leave them (closing, suspend, a lost check-out).
#include "app/dialog_close.h"

#include "app/document_calls.h"
#include "volume/projects_aux.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/modal_stack.h"
#include "app/peek_frame_header.h"
#include "app/session_calls.h"
#include "app/tool_windows.h"
#include "core/bridge_message_box.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_select.h"
#include "volume/volume_auto.h"

#include <cstring>
#include <string>

#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>

namespace {

// The module name given to the log is "dialog_load", so the lines of this code are found under
// that name.
void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "dialog_load", line, 7, text, nullptr);
}

// Passes one sequence may make before it gives up waiting for a dialog.
const int pass_limit = 20;

// What a sequence does once no dialog is left.
void finish(KendavorFrame* frame, int reason)
{
    // Only reasons 4 and 3 have an action here, and any other reason ends quietly. The callers
    // pass the reason stored in the session, so a pass made with reason 1 still carries out what
    // its sequence was started for.
    session_info& s = frame->session_info;
    if (reason == 4) {
        trace(frame, __LINE__, "modal_close_all, unloading the project");
        projects_aux__unload(&s, &frame->frame_info, &frame->view, &frame->vector);
        if (frame->peek_frame)
            frame->peek_frame->m_unload_and_hide();
        update_toolbar(&s, &frame->frame_info, &frame->view, 0);
        // The message comes last, when the project is already unloaded. The text is copied and its
        // field emptied before the box opens, because events go on running while the box is shown
        // and a second call would otherwise show the same text again.
        if (s.modal_close_text[0]) {
            std::string text = s.modal_close_text;
            s.modal_close_text[0] = 0;
            MessageBox_replace(text.c_str(), "Kendavor", MB_OK | MB_ICON_INFORMATION, frame);
        }
    } else if (reason == 3) {
        // Without force, the close handler can still veto this close.
        frame->Close(false);
    }
}

// Null counts as not shown, so lookups can be passed in directly. A dialog shown without a modal
// loop is left out too, as EndModal is valid only inside one.
bool shown_modally(wxDialog* dialog)
{
    return dialog && dialog->IsModal();
}

} // namespace

// Children come before the dialogs they are shown over, so the innermost
// of a nested set is met first; the compare selection is included, as its
// handlers would otherwise work on a project that a lost check-out unloaded.
const char* const modal_close_order[] = {
    "DLG_Upgrade", "DLG_Question", "DLG_Login", "DLG_SelectUser", "DLG_DebugOffer", "DLG_AnnotLink",
    "DLG_AnnotMultiLink", "DLG_CompareSelect", "DLG_PhaseEdit", "DLG_Phases", "DLG_SelectPhase",
    "DLG_ProjectOptions", "DLG_NewProject", "DLG_EditProject", "DLG_EditProjStatus", "DLG_FileServerOptions",
    "DLG_ProjectHide", "DLG_EditDetails", "DLG_PublishPw", "DLG_ContactInfo", "DLG_Share", "DLG_K2K",
    "DLG_Projects", "DLG_PDFPassword", "DLG_NewVolumeName", "DLG_AppendDescs", "DLG_ArrangeSheets",
    "DLG_EditVolume", "DLG_ArrangeVolumes", "DLG_EditSheets", "DLG_DeleteSpecs", "DLG_SelectSheet",
    "DLG_Auto_Change", "DLG_TurboReview", "DLG_AutoType", "DLG_SheetOptions", "DLG_NewVolume",
    "DLG_AddToVolume", "DLG_Download_Type", "DLG_Download_Naming", "DLG_DownloadExport", "DLG_Print",
    "DLG_PrintSheets", "DLG_Vars", "DLG_VarDesc", "DLG_GenericDesc", "DLG_CreateItem", "DLG_SelectSymbol",
    "DLG_PickOne", "DLG_LibraryTagAdd", "DLG_EditTags", "DLG_EditTagMulti", "DLG_EditItemMulti",
    "DLG_EditCustom", "DLG_LibraryCustom", "DLG_LibraryTerms", "DLG_ReGenerateLibrary", "DLG_LibraryDupes",
    "DLG_LibraryOptions", "DLG_DatabaseImport", "DLG_KendaLibrary", "DLG_ShowHidden", "DLG_SymbolDesign",
    "DLG_ItemStatus", "DLG_GenerateItemNums", "DLG_ItemSummary", "DLG_Grid", "DLG_MeasureOptions",
    "DLG_MeasureKnown", "DLG_Fixed_Space", "DLG_MeasureTool", "DLG_ItemCreatorOptions", "DLG_ItemCreator"};
const int modal_close_order_count = sizeof modal_close_order / sizeof modal_close_order[0];

int modal_close_end_one(wxDialog* dialog)
{
    if (!shown_modally(dialog))
        return 0;
    // This only tells the dialog's loop to stop. The code after its ShowModal runs once control
    // has gone back there, which is why a pass ends one dialog and leaves the next to a later
    // pass.
    dialog->EndModal(wxID_CANCEL);
    return 1;
}

wxDialog* modal_close_find(KendavorFrame* frame)
{
    if (wxDialog* innermost = modal_stack__innermost())
        return innermost;
    // Message boxes are not members of the frame and so have no name in the closing order; they
    // are found among the toolkit's top-level windows by their type.
    for (wxWindow* w : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
        if (shown_modally(box))
            return box;
    }
    for (int i = 0; i < modal_close_order_count; i++) {
        wxDialog* d = frame->m_find_dialog_if_created(modal_close_order[i]);
        if (shown_modally(d))
            return d;
    }
    return nullptr;
}

// A reason of 2 or more starts a sequence and stores it in the session; reason 1 goes on with the
// stored one. Each call ends at most one dialog and returns 1, or returns 0 when none is left or
// the sequence has given up. Except for reason 2, the final 0 comes after finish has run.
int KendavorFrame::modal_close_all(int reason, const wxString& message)
{
    ::session_info& s = session_info;
    trace(this, __LINE__, "top of modal_close_all");
    if (reason >= 2) {
        // A new sequence counts its own passes: an earlier one that met a
        // stubborn dialog must not leave every later sequence powerless.
        s.modal_close_reason = reason;
        if (reason != 2)
            s.modal_close_passes = 0;
        // The text must outlive this call: finish may run on a later pass, which does not bring
        // the message again.
        if (reason == 4)
            util_strncpy(s.modal_close_text, message.utf8_str(), sizeof s.modal_close_text);
        m_modeless_close_all(false, false);
    }
    // The count goes up after a dialog is told to end, so passes 0 to 20 make 21 attempts, and the
    // call that finds 21 here gives up.
    if (s.modal_close_passes > pass_limit) {
        // A dialog would not end: report it and still carry out the
        // reason's action, so a lost check-out unloads the project and a
        // suspend closes the window.
        report__log(s.log_path, "dialog_load", __LINE__, 1, "modal_close_all, error.",
                    "a dialog did not end after 21 passes");
        report__issue(&s, "modal_close_all, error. dialog_load", 0, 0);
        // The count and the pending flag are reset before finish, which may open a message box and
        // so let events run.
        s.modal_close_passes = 0;
        s.pending_modal_close = 0;
        finish(this, s.modal_close_reason);
        return 0;
    }
    if (wxDialog* dialog = modal_close_find(this)) {
        modal_close_end_one(dialog);
        if (s.modal_close_reason != 2) {
            // The main timer is sped up to 600 ms so that the next pass follows soon, after the
            // ended dialog has had time to unwind.
            if (s.timer_main)
                s.timer_main->Start(600, wxTIMER_CONTINUOUS);
            s.modal_close_passes++;
            s.pending_modal_close = 1;
        }
        return 1;
    }
    // Reason 2 is a single attempt: it arms no timer, counts no pass and has no closing action.
    if (s.modal_close_reason == 2)
        return 0;
    s.modal_close_passes = 0;
    // A pass with reason 1 may follow the 600 ms setting above, so the timer goes back to one
    // minute while a project is open. This has to precede finish, which for reason 4 unloads the
    // project this test looks at.
    if (s.project_kind >= 1 && s.project_kind <= 4 && reason == 1 && s.timer_main)
        s.timer_main->Start(60000, wxTIMER_CONTINUOUS);
    finish(this, s.modal_close_reason);
    return 0;
}

int modal_close_all_forward(KendavorFrame* frame, int reason, const wxString& message)
{
    return frame->modal_close_all(reason, message);
}

// The two flags spare the creator window and the vector selection; everything else here is closed
// in either case.
void KendavorFrame::m_modeless_close_all(bool keep_kenda_creator, bool keep_selection)
{
    trace(this, __LINE__, "top of m_modeless_close_all");
    m_measure_scale_close(this, wxID_CANCEL);
    if (!keep_selection)
        vector_select__clear(&session_info, &frame_info, &view, &vector);
    m_find_close(this);
    session_info.review_return_to = 0;
    group_review__close_if_open(this);
    history_window_close(this);
    trace(this, __LINE__, "middle of m_modeless_close_all");
    if (!keep_kenda_creator)
        measure_mini_dialog_close(this);
    trace(this, __LINE__, "calling volume_aux_turn_turbo_edit_off, in m_modeless_close_all");
    // The sheet is redrawn only when the call reports that there were rectangles to clear.
    if (volume_auto__clear_rects(&session_info, &frame_info, &vector))
        image__refresh_all(&session_info, &frame_info, &view, false);
    m_close_turbo_edit(this);
    trace(this, __LINE__, "calling annot_close, in m_modeless_close_all");
    annot_close(this);
    trace(this, __LINE__, "done m_modeless_close_all");
}

// Unlike m_modeless_close_all, this leaves the review and history windows open and does not touch
// review_return_to.
void KendavorFrame::modeless_close_to_print()
{
    trace(this, __LINE__, "top of modeless_close_to_print");
    m_measure_scale_close(this, wxID_CANCEL);
    vector_select__clear(&session_info, &frame_info, &view, &vector);
    measure_mini_dialog_close(this);
    m_find_close(this);
    if (volume_auto__clear_rects(&session_info, &frame_info, &vector))
        image__refresh_all(&session_info, &frame_info, &view, false);
    m_close_turbo_edit(this);
    annot_close(this);
    trace(this, __LINE__, "done modeless_close_to_print");
}

// Here only the measure scale window is closed. The turbo edit, creator and annotation windows are
// told of the new sheet instead, and the selection is dropped first.
void KendavorFrame::modeless_sheet_change()
{
    trace(this, __LINE__, "top of modeless_sheet_change");
    vector_select__clear(&session_info, &frame_info, &view, &vector);
    m_measure_scale_close(this, wxID_CANCEL);
    m_turbo_edit_sheet_changed(this);
    measure_mini_sheet_change(this);
    annot_sheet_changed(this);
    trace(this, __LINE__, "done modeless_sheet_change");
}

void modal_close_all_forward(wxFrame* main_frame, int reason, const char* message)
{
    KendavorFrame* frame = dynamic_cast<KendavorFrame*>(main_frame);
    // The wxString argument selects the overload for KendavorFrame. A null message becomes an
    // empty string.
    if (frame)
        modal_close_all_forward(frame, reason, wxString::FromUTF8(message ? message : ""));
}
