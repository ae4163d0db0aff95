// The server verbs of the account and the project's settings: the
// account's switches (specialty options), unit names, item-number
// generator, the standard, custom and project phase lists, the answer to a
// server question and the tip of the day. They read and fill the account
// fields of `session_info`.
#pragma once

struct session_info;
struct project_record;
class wxWindow;

// GET "read=specialty_options": the 14 elements prod_rate .. plan_format in
// order into the account switches (only "true" is true; max_phases kept in
// 3..12). In basic mode sends nothing and sets the local defaults (1). A
// missing or misnamed element stops the reading (switches read keep their
// values): "Error parsing server reply" captioned "Kendavor Sharing" before
// max_phases, "Kendavor" after; 0.
int kds_get_specialty_options(session_info* session, wxWindow* parent);

// POST "write=specialty_options" with the account switches; 1 on success.
int kds_set_specialty_options(session_info* session, wxWindow* parent);

// GET "read=units": the 14 unit names into `custom_units` (in basic mode
// they are emptied and nothing is sent; 1). Box "Kendavor"; 0 on failure.
int kds_get_units(session_info* session, wxWindow* parent);

// POST "write=units" with the 14 unit names; 1 when any reply came.
int kds_set_units(session_info* session, wxWindow* parent);

// GET "read=item_num_gen" (nothing in basic mode or without a user: 0). The
// prefix into `prefix` (of `size` bytes), then the number (negative counts
// as 0); 1 when both were read.
int kds_get_item_num_gen(session_info* session, int* number, char* prefix, int size);

// GET "write=item_num_gen" with number and the prefix; 1 on success, else
// the box "Kendavor Sharing".
int kds_set_item_num_gen(session_info* session, int number, const char* prefix,
                         wxWindow* parent);

// GET "read=account_phases": the standard list (at most 12) and the custom
// list (at most 24). A count above a list's room or a wrong "ph_%d" tag:
// box "Kendavor", 0; nothing is written past a list.
int kds_get_account_phases(session_info* session, wxWindow* parent);

// POST "write=account_phases" with the lists whose changed flags are set;
// any reply clears both flags and gives 1.
int kds_set_account_phases(session_info* session, wxWindow* parent);

// GET "read=project_phases" of the record's project into its phase list
// (at most 12; a larger count or a wrong tag: box "Kendavor", 0).
int kds_get_project_phases(session_info* session, project_record* project, wxWindow* parent);

// POST "write=project_phases" of the current project when its phases
// changed (else nothing, 0); any reply clears the flag and gives 1.
int kds_set_project_phases(session_info* session, wxWindow* parent);

// GET "write=answer" with the question id and the answer, 12 s, no window,
// reply ignored; nothing when either is missing or empty.
void kds_answer(session_info* session, const char* question_id, const char* answer);

// Asks the web origin ("/Server/WebOrigin") for the tip of the day: the
// image address or the tip images list, then the learn address. 1 when
// both were read, else 0 (buffers not reached keep their contents).
int kds_tip_of_the_day(session_info* session, char* image_url, int image_url_size,
                       char* tip_images, int tip_images_size, char* learn_url,
                       int learn_url_size);

// The recent_measure value of the tip request: 1 when `last_measure`
// (seconds since 1970, -1 when never) lies within the 1,209,600 seconds
// (14 days) before `now`, else 0.
int kds_recent_measure(long long last_measure, long long now);
