// Composing mail: a new message in the user's mail program carrying a
// project's name and a link to one of its shared views.
#pragma once

#include <string>

// The "mailto:" address of the message: "mailto:%20?subject=" and the
// percent-encoded project name, "&body=" and the percent-encoded body. The
// body is chosen by the first flag set in the order review, scope, tour,
// else the publishing texts, and names the project with the word of
// `description_type` (1 Building, 2 Property, 3 Home, 4 Machine, 5
// Document Set, else Project). Texts are UTF-8. Empty when memory ran out.
std::string platform_mail_address(int description_type, int review, int scope, int tour,
                                  const char* project_name, const char* link);

// Opens the user's mail program with that message. 1 when a mail program is
// set up (it is then started; whether it starts is not checked), 0 when
// none is (nothing is started; the caller tells the user).
int platform_compose_mail(int description_type, int review, int scope, int tour,
                          const char* project_name, const char* link);
