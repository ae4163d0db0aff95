// The download and export dialog: set-up and its two faces, the enabling
// and labels of its controls, the status lines, and the option dialogs.
#pragma once

class KendavorFrame;

// Shows, hides, enables and labels the option controls by destination
// and marked up; clears the with-measurements filter.
void m_download_update_controls(KendavorFrame* frame);
// Labels `dl_select_drawings` and enables the start and selection buttons
// by the tree's check states.
void m_download_select_labels(KendavorFrame* frame);
// Rewrite `dl_save_type_status` and `dl_save_naming_status`.
void m_download_type_status(KendavorFrame* frame);
void m_download_naming_status(KendavorFrame* frame);
// Reads the download settings of the configuration into the request.
void download_read_settings(KendavorFrame* frame);
