// Pick One (DLG_PickOne): asks which of the selected entries' colours and
// symbols the group takes before their items are created.
#pragma once

class KendavorFrame;
struct library_pick;

// Fills the colour and symbol lists from `pick`, keeps its line width and
// symbols in the session and shows the dialog window-modal over the
// library window. The items are created when it closes with its button.
void pick_one__open(KendavorFrame* frame, const library_pick& pick);
