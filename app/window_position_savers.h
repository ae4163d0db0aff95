// The position savers of the tool windows whose place is remembered; the
// dispatcher calls them when a window moves, and their modules define them.
#pragma once

class KendavorFrame;

void measure_mini_save_position(KendavorFrame* frame);
void group_review__save_position(KendavorFrame* frame);
void m_turbo_save_position(KendavorFrame* frame);
void annot_window_save_position(KendavorFrame* frame);
