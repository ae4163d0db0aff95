// Carries the toolkit's precompiled header; see KendavorTargets.cmake.
