// The closing of DLG_NewProject: a new project in the chosen store, its
// phases, and the step that continues where the dialog was opened from.
#pragma once

struct session_info;
class KendavorFrame;
class wxWindow;

// Gives the new project the account's standard phases: opens it (server
// check-out, or the local project under no live lock), stores the phases,
// closes it and clears the session's current project. Silent; true when
// the phases were stored.
bool projects_apply_standard_phases(KendavorFrame* frame);

// Continues where DLG_NewProject was opened from, after a project was made
// (and its phases chosen): mode 1 the document center, mode 2 the download
// into it (deferred), mode 3 the volume move into it.
void projects_new_project_follow_up(KendavorFrame* frame);

// Returns whence the dialog came without a new project: mode 1 the document
// center, modes 2 and 3 Select Sheet on the main timer's next tick.
void projects_new_project_return(KendavorFrame* frame);
