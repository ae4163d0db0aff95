// The source pixels of a canvas view along one axis.
#include "imaging/view_axis.h"

#include <cmath>

std::vector<int> view_axis_centres(double origin, double step, int count, int size)
{
    std::vector<int> at(count > 0 ? (size_t)count : 0);
    for (int i = 0; i < count; ++i) {
        // Taking the centre avoids a bias to one side: origin 10 and step 4 give pixels 12, 16,
        // 20.
        const double c = std::floor(origin + (i + 0.5) * step);
        at[(size_t)i] = c >= 0 && c < size ? (int)c : -1;
    }
    return at;
}

std::vector<int> view_axis_edges(double origin, double step, int count, int size)
{
    std::vector<int> edges(count >= 0 ? (size_t)count + 1 : 0);
    for (int i = 0; i <= count; ++i) {
        // Floor after adding a half rounds to the nearest boundary: origin 0 and step 2.5 give
        // edges 0, 3, 5, 8.
        const double e = std::floor(origin + i * step + 0.5);
        edges[(size_t)i] = e < 0 ? 0 : (e > size ? size : (int)e);
    }
    return edges;
}
