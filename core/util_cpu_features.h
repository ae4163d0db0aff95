// What the processor offers beyond the baseline the program is built for,
// for the few loops written for wider vectors.
#pragma once

// True when the processor runs AVX2 instructions. Asked at run time, not
// by the loader: a loader-time choice runs before a sanitizer's runtime is
// ready, and crashes the sanitized test programs.
bool util_cpu_has_avx2();

// True when the processor runs the SHA instructions (with the SSE4.1 and
// SSSE3 shuffles their loops need).
bool util_cpu_has_sha();
