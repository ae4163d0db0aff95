// The operating system's name and version, as the program tells them to
// the project server and writes them into the trace log.
#pragma once

// Fills `destination` (of `size` bytes, always terminated, cut at a
// character boundary) with the distribution's version from os-release
// (VERSION_ID, such as "12"; else VERSION), or "unknown" when there is none.
// The name is the one every caller knows this query by.
void get_windows_version(char* destination, int size);

// The same from an os-release file at `path`. 1 when a version was found,
// else 0 with "unknown" in the destination.
int platform_os_version_from(const char* path, char* destination, int size);

// Fills `destination` with the kernel's name, release and machine, such as
// "Linux 6.1.0-18-amd64 x86_64".
void platform_os_description(char* destination, int size);
