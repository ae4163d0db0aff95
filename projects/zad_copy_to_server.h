// Copying a local project (an archive or a project folder, local or on the
// file server) into a new project on the project server: the project with
// its phases, one server volume per local volume, every document
// registered (50 sheets a request) and handed to the upload queue or, when
// the server already holds it, to the sheet-file cache, and every phase's
// measurement file pushed under the new volume ids. The local project is
// only read; its lock is held (and refreshed) while the copy runs.
#pragma once

struct project_record;
struct session_info;
struct vector;
class wxFrame;

// Copies `local` (kind 3 or 4 with a path) to a new server project. True
// only when every volume, document and measurement file was copied; false
// when the copy refused to start, stopped, or left anything behind (a
// missing sheet, a refused hand-over, a failed measurement push): what was
// created on the server stays. A file neither queued nor cached does not
// stop the copy; the files that did not reach the server are named in one
// message at the end. Whatever happens after the check-out, the
// new project is checked in, input and keep-alives come back, uploads
// resume and the current project is left empty. `frame` shows the progress
// and owns the messages.
bool volume_zad_copy_to_server(session_info* session, vector* vec, const project_record* local,
                               wxFrame* frame);
