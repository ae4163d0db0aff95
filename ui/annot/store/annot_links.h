// Links on the canvas while measuring is idle: the link annotation under
// the pointer, its status text and the preview of a linked sheet after
// half a second, following a link, the link title and the jump-back
// history of sheets left by following links.
//
// A sheet link has both ids non-zero (volume -3: the loaded volume); a
// jump-back link has both -2; a web link has both 0 and addresses.
#pragma once

#include "core/records/geom_types.h"

class wxWindow;
struct annot;
struct frame_info;
struct session_info;
struct vector;
struct view;

// Whether `a` links anywhere.
bool vector_annot_aux__is_link(const annot* a);

// The store index of the link annotation under window point `pointer`,
// or -1.
int vector_annot_aux__hit_link(const view* w, const vector* v, geom_point pointer);

// The status text of link `index` (from the hit test; -1 none) and the
// scheduling of its preview.
void vector_annot_aux__hover_link(session_info* s, frame_info* f, view* w, vector* v,
                                  geom_point pointer, int index);

// The preview timer's tick: renders the pending link's sheet and places it
// on the canvas around the pointer.
void vector_annot_aux__preview_timer(session_info* s, frame_info* f, view* w, vector* v,
                                     wxWindow* parent);

// Removes a pending or shown preview.
void vector_annot_aux__preview_close(session_info* s, frame_info* f, view* w);

// Where a preview of w x h goes around `anchor` inside a client area of
// client_w x client_h: centred, moved inside, never above or left of 0;
// its size cut to the client area.
void vector_annot_aux__place_preview(geom_point anchor, int client_w, int client_h, int* w, int* h,
                                     int* left, int* top);

// Follows the link under stored sheet point `p`.
void vector_annot_aux__follow_link(session_info* s, frame_info* f, view* w, vector* v, geom_point p);

// "<volume name> - <sheet description>" of a sheet link into `buffer`;
// "<name> - Page <n>" for a page missing from a specification volume;
// empty when the volume or the sheet does not exist.
void vector_annot_aux__link_title(session_info* s, frame_info* f, view* w, vector* v, int volume_id,
                                  int sheet_id, char* buffer, int size);

// The history's depth; going back to its newest entry (false when empty);
// emptying it.
int vector_annot_aux__jump_back_depth(const session_info* s);
bool vector_annot_aux__jump_back(session_info* s, frame_info* f, view* w, vector* v);
void vector_annot_aux__jump_back_clear(session_info* s);

// Only web addresses (http and https) leave the program: whether `url` is
// one.
bool vector_annot_aux__web_address(const char* url);
