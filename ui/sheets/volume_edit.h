// The Edit Volume dialog over the Select Sheet dialog: renaming the chosen
// volume, and the door to deleting it, deleting several specification
// documents and arranging the volumes. Also the Delete Specs dialog that
// door opens.
#pragma once

class KendavorFrame;

// Stores the name typed into the dialog for the Select Sheet dialog's
// chosen volume: refused (false, with a message) when blank; else recorded
// as a recent name, renamed with its number prefix, and shown.
bool m_edit_volume_save_name(KendavorFrame* frame);

// The Select Sheet dialog after a volume deletion: its lists reloaded with
// no volume chosen and Import and Edit Vol disabled.
void select_sheet__after_volume_delete(KendavorFrame* frame);

// Fills the Delete Specs dialog with the project's specification documents
// and shows it over the Select Sheet dialog.
void m_delete_specs_dlg(KendavorFrame* frame);
