// A record of calls made to the doubles a test puts in place of the main
// frame's own methods, so a test can see what a handler asked of them and
// in which order.
#pragma once

#include <string>
#include <vector>

// The calls recorded since the last clear, oldest first.
std::vector<std::string>& recorded_calls();
// Appends `name` (with an optional argument text) to the record.
void record_call(const char* name, const std::string& argument = std::string());
