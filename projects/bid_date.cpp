// Leading zeros of a bid date (see bid_date.h).
#include "projects/bid_date.h"

std::string bid_date_without_zeros(std::string date)
{
    if (!date.empty() && date[0] == '0')
        date.erase(0, 1);
    // Past the slash just mended: a zero that the erase brought up stays.
    for (size_t at = 0; (at = date.find("/0", at)) != std::string::npos; at++)
        date.erase(at + 1, 1);
    return date;
}
