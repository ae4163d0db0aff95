// Stepping through the text-search hits: the next and the previous hit,
// across pages and round the ends of the text.
#pragma once

class wxWindow;
struct frame_info;
struct session_info;
struct vector;
struct view;

// Sets the Find window's status text from the search results.
void find_update_status(frame_info* frame, vector* vec, wxWindow* window);

// The next hit: on the page shown, else the first hit of the next page
// with hits, after the last hit of the text the first one. Pans to it.
void find_next(session_info* session, frame_info* frame, view* v, vector* vec, wxWindow* window);

// The previous hit: on the page shown, else the last hit of the previous
// page with hits, before hit 1 the last hit of the text. Pans to it.
void find_prior(session_info* session, frame_info* frame, view* v, vector* vec, wxWindow* window);

// The first spec document after the loaded volume in the frame's volume
// table (`tmp_volume_ct` entries), or -1.
int find_next_spec_index(const frame_info* frame);
