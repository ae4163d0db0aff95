// The choices of the download and export dialog that the run and the
// option dialogs read besides the file options of session_info
// (download_type, download_subfolders, download_preserve_sort and the
// output path download_folder). One request for the program's one main
// window; GUI thread only.
#pragma once

#include <cstdint>

struct volume_record;

struct download_request {
    uint8_t destination;   // 1: into a project of the program (internet projects)
    uint8_t marked_up;     // one PDF of the sheets with their measurements
    uint8_t from_sheets;   // the select-sheet dialog opened the dialog
    uint8_t with_meas;     // the tree lists only sheets with measurements
    // The volumes (with the sheet lists of the plan volumes) of the project
    // an internet project is downloaded into, read when the dialog opens
    // and freed at the next opening; owned.
    int32_t target_volume_count;
    volume_record* target_volumes;
};

download_request& download_request_now();
