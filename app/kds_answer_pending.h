// Stand-in for the server verb that answers a question, until the
// project verbs module has it.
#pragma once

struct session_info;

// Sends "write=answer" with the question id and the answer (both
// percent-encoded) and the user id; 12 s time-out, no window, reply
// ignored. Nothing is sent when either text is missing or empty.
void kds_answer(session_info* session, const char* question_id, const char* answer);
