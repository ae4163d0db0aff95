// Stand-in for the hidden-entries dialog of Create Item until it is built:
// the interface it will have and the least behaviour.
#pragma once

class KendavorFrame;

// Sets up and shows DLG_ShowHidden window-modal: for hiding entries of the
// opened entry's shared library (`hiding`) or for un-hiding the account's
// hidden entries; closing it reopens the Kenda-Library. Stand-in: records
// the call with 1 (hiding) or 0.
void show_hidden__setup_dlg(KendavorFrame* frame, bool hiding);
