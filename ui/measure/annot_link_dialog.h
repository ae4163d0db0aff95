// The two annotation link dialogs: DLG_AnnotLink (no link, a sheet, one web
// address, a list of them, or a jump back) and DLG_AnnotMultiLink (the
// described list of web addresses). Both work on the annotation the
// annotation window is drawing or editing (the vector's `annot`; its
// `annot_edit_index` -1 for a new one) and store it when they end.
#pragma once

class KendavorFrame;

// Prepares and shows DLG_AnnotLink window-modal; `option` -1 chooses the
// option from the annotation, else 0 to 4. False when it could not open.
bool m_run_annot_link_dlg(KendavorFrame* frame, int option);

// Prepares and shows DLG_AnnotMultiLink window-modal. False when it could
// not open.
bool m_run_annot_multilink_dlg(KendavorFrame* frame);

// The annotation window's Edit Link: the list dialog for several addresses
// or a described one, else the link dialog. False when neither opened.
bool annot_edit_link_open(KendavorFrame* frame);

// Forgets the link dialog's volume list, so that the next opening builds
// it again (the annotation window's opening calls this).
void annot_link_volumes_forget();

// Stores the annotation's new link (both dialogs' close): back to the
// annotation window, or, when the store refuses it, says so and opens the
// dialog again with `option` (3: the list dialog, with the annotation's
// list).
void annot_link_store(KendavorFrame* frame, int option);

// The list dialog again after a refused save, with the annotation's list.
void annot_multilink_reopen(KendavorFrame* frame);

// Shows the annotation window again when it is open and offers to repeat
// the annotation (a link dialog ended).
void back_to_annotation(KendavorFrame* frame);

// The text the link dialogs show when an address is refused.
extern const char* const link_url_refused_text;
