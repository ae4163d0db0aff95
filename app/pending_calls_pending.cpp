// The record of calls that reached a least stand-in.
#include "app/pending_calls.h"

std::vector<std::string>& pending_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void pending_call(const char* name, const std::string& argument)
{
    pending_calls().push_back(argument.empty() ? std::string(name)
                                               : std::string(name) + " " + argument);
}
