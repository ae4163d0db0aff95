// Deleting one project for good: a server project volume by volume and
// then as a whole, a local or file-server project by removing its archive
// file or its folder.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
struct project_record;
class wxWindow;

// Deletes `project`. A local or file-server project whose lock another
// program holds is refused with a message. True when the project is gone;
// false when a request or a removal failed (what was removed before stays
// removed). The server project is checked in on every exit after its
// check-out.
bool m_delete_project(session_info* s, frame_info* f, view* v, vector* vec,
                      const project_record* project, wxWindow* parent);
