// Downloading the checked documents of an open internet project into the
// project of the user's own that it was published from (the session's
// kdv_server_project): the project is checked out and stays so after the
// run; each checked specification document is fetched and added to it,
// and the checked sheets of each plan volume are fetched and imported
// into a new plan volume of that name (none for a volume without checked
// sheets). Uploads of a server target wait meanwhile. The internet
// project is unloaded afterwards, whether the run finished, stopped or
// was cancelled. GUI thread only.
#pragma once

#include "ui/print/download_run.h"

#include <string>

class KendavorFrame;

// DOWNLOAD_RESULT_NOTHING when the target cannot be checked out ("Error"
// told; the internet project stays open and the dialog with it);
// DOWNLOAD_RESULT_COMPLETE when every internet volume was reached, else
// DOWNLOAD_RESULT_ERROR; DOWNLOAD_RESULT_CANCELLED after a cancel. With
// `failure`, an error names there the sheet, document or volume that
// stopped the run.
download_result download_into_project(KendavorFrame* frame, download_checks& checks,
                                      std::string* failure = nullptr);
