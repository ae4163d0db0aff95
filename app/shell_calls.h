// What the session asks of the main frame's dialogs (the shell defines it).
#pragma once

class wxWindow;

// Shows the server's question in a check-out reply (its
// `checkout_question` element and up to four answer buttons).
void show_checkout_question(const char* reply, wxWindow* frame);
