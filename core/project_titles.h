// Small project-level helpers: the phase title of windows, and whether
// activating a volume entry opens a document rather than the sheet view.
#pragma once

struct frame_info;
struct session_info;
struct vector;

// "Viewing: <phase>" or "Editing: <phase>" when the current project has more
// than one phase and `phase_index` is not negative ("Viewing" when the
// vector's view-only flag or `viewing` is set), else an empty text. The text
// is static and emptied on every call: copy it before the next call.
const char* util_window_title(const session_info* session, const vector* vec, int phase_index,
                              int viewing);

// Whether activating volume `volume_index` opens its document. For a project
// opened from a link: the volume's specification-document flag, except
// false when it has sheets and a local document. For a server project: the
// flag, and only while it has no local document. Otherwise false.
bool util_volume_can_open(const session_info* session, const frame_info* frame, int volume_index);
