// Two figures about the machine and the process, logged before large
// transfers: how full physical memory is and how many files the process
// holds open.
#pragma once

// Percentage of physical memory in use (0 to 100), from the system's
// total and available memory; 0 when the system cannot tell.
double util_memory_load();

// Number of open file descriptors of the process, or -1 when the system
// cannot tell.
int util_handle_count();
