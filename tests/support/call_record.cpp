// The record of calls made to the test doubles.
#include "tests/support/call_record.h"

std::vector<std::string>& recorded_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void record_call(const char* name, const std::string& argument)
{
    recorded_calls().push_back(argument.empty() ? std::string(name)
                                                : std::string(name) + " " + argument);
}
