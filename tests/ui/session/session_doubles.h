// The calls the session module made of the shell's doubles, in order
// (session_doubles.cpp); tests clear the list.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& session_double_calls();
