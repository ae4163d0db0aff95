// The fault switches' changes to a reply: what a broken or hostile server,
// or a proxy in between, would send in place of the right answer.
#pragma once

#include "tools/server/kdserver.h"
#include "tools/server/kdserver_verbs.h"

// Changes *reply as `fault` asks. Kinds that do not apply to the reply's
// form (a SHA-1 fault on a tag reply, a tag fault on a file reply) leave it
// unchanged; delay and dropped_connection are carried out by the server
// while sending, not here.
void kdserver_apply_fault(const kdserver_fault& fault, kdserver_reply* reply);
