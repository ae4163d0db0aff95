// Run status and crash detection: three status values in the
// configuration tell the next start whether this run ended in order, which
// measurement file was open and which document was being imported. The
// start check sends what a crashed run left behind as a crash report; the
// end of a run marks it as ended unless a problem was reported.
//
// GUI thread only (the configuration is the toolkit's). Every write is
// flushed at once, so the value is on disk before anything else happens.
#pragma once

#include <curl/curl.h>

class wxConfigBase;

// "/Status/Measurement_Loaded" = the measurement file's path (UTF-8).
void report__status_measurement_open(wxConfigBase* config, const char* path);
// "/Status/Measurement_Loaded" = empty.
void report__status_measurement_closed(wxConfigBase* config);
// "/Status/Loading_File" = the document's path (UTF-8), and the trace line
// "Importing file:" with it.
void report__status_importing(wxConfigBase* config, const char* log_path, const char* name);
// "/Status/Loading_File" = empty, and the trace line "Done Importing file:".
void report__status_imported(wxConfigBase* config, const char* log_path, const char* name);

// The start check, once per run before the report level is chosen. When
// "/Status/State" reads "Running" the previous run did not end in order:
// its log and measurement files are copied (".crash", ".pre_crash"), sent
// as a crash report to the server of the setting "/Server/Origin" on
// `handle`, and full logging is switched on until the next midnight. Then
// the state becomes "Running", the log starts empty and gets the start
// banner. No result; nothing is shown but the busy cursor.
void report__session_start(wxConfigBase* config, CURL* handle, const char* log_path,
                           const char* version);

// The end of a run: full logging from here on; when a problem was reported
// in this run the state stays "Running" (so the next start sends this log)
// and the message is logged again, else "Closed:" is logged and the state
// becomes "Exited".
void report__session_end(wxConfigBase* config, const char* log_path);
