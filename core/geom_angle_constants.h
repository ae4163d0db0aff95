// The angle constants of sheet geometry. Every angle computation and
// comparison uses these decimal values, not the library's pi: directions
// along the axes come out as exactly these values and are compared with
// them for equality.
#pragma once

constexpr double GEOM_PI_QUARTER = 0.785398163;        // pi / 4
constexpr double GEOM_PI_HALF = 1.570796325;           // pi / 2
constexpr double GEOM_PI_THREE_QUARTERS = 2.356194488; // 3 pi / 4
constexpr double GEOM_PI = 3.14159265;                 // pi
constexpr double GEOM_PI_FIVE_QUARTERS = 3.926990813;  // 5 pi / 4
constexpr double GEOM_PI_THREE_HALVES = 4.712388975;   // 3 pi / 2
constexpr double GEOM_PI_SEVEN_QUARTERS = 5.497787138; // 7 pi / 4
constexpr double GEOM_TWO_PI = 6.2831853;              // 2 pi
