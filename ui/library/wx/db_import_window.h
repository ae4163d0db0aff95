// The database import dialog (DLG_DatabaseImport): the records of a
// pricing and labour database narrowed by four pull-downs, and the chosen
// ones added to the own library. Its handlers are methods of the main
// frame; reading, order and adding are in ui/library/db_import.h.
#pragma once

class KendavorFrame;

// Drops records whose file changed on disk, reads the remembered database
// when none are loaded, fills the dialog and shows it window-modal over the
// library window.
void db_import__open_dlg(KendavorFrame* frame);

// Refills the pull-downs, the list and the labels from the records and
// the filters.
void db_import__fill_list(KendavorFrame* frame);
