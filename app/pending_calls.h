// The record of calls that reached a least stand-in (the *_pending.cpp
// files): each stand-in appends its name, so tests can see which neighbour
// a handler called before that neighbour is built.
#pragma once

#include <string>
#include <vector>

// Names of the stand-ins called since the last clear, oldest first.
std::vector<std::string>& pending_calls();
// Appends `name` (with an optional argument text) to the record.
void pending_call(const char* name, const std::string& argument = std::string());
