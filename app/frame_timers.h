// The main frame's other timers: repaint, wheel, sheet work, upload status,
// link preview, caret, and the tip-of-the-day cycle of the login dialog.
#pragma once

#include "app/frame_records.h"

// OnTimerRepaint: refreshes the pending update rectangle (or the whole
// canvas) without erasing, and clears `repaint_pending`.
void frame_timer_repaint(frame_records* r);
// OnTimerWheel: applies the wheel rotation gathered while a repaint was
// pending; with none, draws the sharp frame a wheel burst owes (the timer
// then fires because the wheel rested).
void frame_timer_wheel(frame_records* r);
// When a wheel burst owes the sharp frame (frame_info.sharp_owed), draws it
// now: regenerated and painted, so that the input that comes next (a click,
// a key, a tool, a resize, a copy of the view) finds the sharp frame.
// Does nothing otherwise.
void frame_sharp_first(frame_records* r);
// OnTimerSheetWork: makes sure the half-resolution copy of the sheet exists.
void frame_timer_sheet_work(frame_records* r);
// OnTimerWorker: shows the upload thread's status; running uploads count as
// user input for the nightly close.
void frame_timer_worker(frame_records* r, long long now);
// OnTimerLinkPreview and OnTimerCaret.
void frame_timer_link_preview(frame_records* r);
void frame_timer_caret(frame_records* r);

// The display time of tip `index` in milliseconds, at least 1,000 (the
// server's value of 0 or less would spin the timer).
int tip_delay_ms(const session_info* s, int index);
// Whether a tip image `image_w` wide on a button `button_w` wide is scaled
// to the button less 12 pixels: when the margin on each side, (button_w -
// image_w) / 2 truncated towards zero, is below 6 or above 12.
bool tip_image_needs_scaling(int button_w, int image_w);
// OnTimerTipImages: shows the next tip and re-arms.
void frame_timer_tip_images(session_info* s);
// OnTimerTipFetch: fetches the image of the next tip when it is missing.
void frame_timer_tip_fetch(session_info* s);
