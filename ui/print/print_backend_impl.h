// The backends behind print_backend.h; only print_backend.cpp calls them.
#pragma once

#include "ui/print/print_backend.h"

// Each finds the media of `size_w_in` x `size_h_in` inches (portrait;
// -1 when not known), else the printer's default media, and the printer's
// default resolution (300 x 300 when it states none). Returns 1 with the
// outputs filled, 0 when the printer or any media is not found.
int print_cups_media(const char* printer, double size_w_in, double size_h_in, print_media* media,
                     double* dpi_x, double* dpi_y);
int print_folder_media(const char* folder, const char* printer, double size_w_in,
                       double size_h_in, print_media* media, double* dpi_x, double* dpi_y);

// The listings also say whether a listed destination writes files
// (*writes_files, set to 0 or 1).
int print_cups_list(std::vector<std::string>* names, std::string* default_name,
                    int* writes_files);
int print_cups_opens(const char* printer);
int print_cups_submit(const char* printer, const char* path, const char* title);

int print_folder_list(const char* folder, std::vector<std::string>* names,
                      std::string* default_name, int* writes_files);
int print_folder_opens(const char* folder, const char* printer);
int print_folder_accepts(const char* folder, const char* printer, print_job_stage stage);
// Keeps the job as "<printer>.job<N>.pdf" in the folder, N from 1 the first
// free number.
int print_folder_submit(const char* folder, const char* printer, const char* path);
