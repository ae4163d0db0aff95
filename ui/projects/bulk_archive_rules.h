// The words of the bulk archive run: its opening question, the low-storage
// question and the summary it ends with.
#pragma once

#include <string>

// The question before a run over `selected` projects.
std::string bulk_archive__question(int selected);

// Whether the output storage counts as almost full (98 % used or more).
bool bulk_archive__storage_low(int used_percent);

// The low-storage question, worded by whether anything is archived yet.
std::string bulk_archive__storage_question(int archived, int selected);

// The summary of a run that was not cancelled.
std::string bulk_archive__summary(int selected, int archived, int errors);
