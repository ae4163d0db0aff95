// The reload of an open project link, which the sheet lists ask for before
// they list a link project's volumes; the documents layer defines it.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

// Reads the open link project again when its last read is 60 s old or more
// (and its PDFs were not split into volumes), keeping the fetched documents
// and putting the main view and the Peek window back on the documents they
// showed (or closing them when their document has gone).
void file_check_kdv_relead(session_info* session, frame_info* frame, view* v, vector* vec,
                           wxWindow* parent);
