// Stepping between sheets, the work after any sheet was made current, and
// the toolbar label naming the phase shown. (m_prior_sheet and
// m_next_sheet are declared for the engine in
// measure/engine/bridge_sheet_steps.h.)
#pragma once

#include <string>

struct session_info;
class KendavorFrame;
class wxWindow;

// The sheet a step goes to from `shown` in a volume of `count` sheets
// (`forward`: next, else prior; `to_end`: the last or the first), or -1
// when there is none: no sheet shown, already at that end, or an empty
// volume. Marked-only steps search the marks instead (see m_prior_sheet).
int sheet_steps__target(int shown, int count, bool forward, bool to_end);

// The after-sheet-set steps: the tool windows follow, the first-measurement
// video may be offered, the alignment grid is set up for the sheet.
void m_after_sheet_set(KendavorFrame* frame);

// Offers the first-measurements video through the main timer when due: not
// while measuring is read-only, not once both "First" keys are set, at most
// once a day and four times. True when the offer was deferred.
bool sheet_steps__offer_video(session_info* s, wxWindow* owner);

// The toolbar label's text for phase `phase` (`read_only`: the shown phase
// is read-only; `viewing`: shown in the Peek window): empty with fewer than
// two phases or no phase, else "Viewing: " or "Editing: " and the phase's
// name, at most 199 characters.
std::string sheet_steps__phase_label(const session_info* s, int phase, bool read_only,
                                     bool viewing);
