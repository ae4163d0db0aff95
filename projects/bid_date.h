// The bid date as project descriptions keep it: written by hand and by old
// programs with leading zeros ("03/05/2024"), shown and sorted without them.
#pragma once

#include <string>

// `date` without its leading zeros: one "0" at the start dropped, then the
// zero after each "/" once, in a single pass from left to right, so that
// a run of zeros loses only its first ("10/007/2003" gives "10/07/2003",
// "1/00/2024" gives "1/0/2024").
std::string bid_date_without_zeros(std::string date);
