// The side-by-side pairs of the measurement benchmark program that live
// beside their Google benchmarks; the program's main runs them.
#pragma once

// The pick beside a scan of the measurements' bounding boxes.
void meas_hit_pairs();
