// The trace log: one function that appends a line to the log file, the
// process-wide report level that filters lines, and twenty stopwatches.
#pragma once

class wxConfigBase;

// Levels that callers pass.
enum {
    REPORT_DETAIL = 1, // detail lines
    REPORT_TRACE = 7   // the normal trace
};

// Values of the report level.
enum {
    REPORT_LEVEL_ALL = 0,
    REPORT_LEVEL_MEDIUM = 5,
    REPORT_LEVEL_NONE = 10
};

// Appends one line to the log at `log_path` when `level` >= the report
// level. With a source file (a module name, or a path such as __FILE__ of
// which only the bare name without folders and extension is written):
// "<source>:<line>" then ", <message>" when a
// message is given; without: the message alone. Then " <extra>" when extra
// is given, and a line feed. Lines from several threads never mix. A file
// that cannot be opened loses the line silently.
void report__log(const char* log_path, const char* source_file, int line, int level,
                 const char* message, const char* extra);

// Whether report__log would write a line of `level` to `log_path`: a
// caller that formats its message first asks this before formatting.
bool report__wanted(const char* log_path, int level);

// Sets the report level and writes a line saying so (always written).
void report__set_level(int level, const char* log_path);

// The current report level.
int report__get_level();

// Sets the report level without writing a line (the problem reports raise
// it around their own lines and put it back).
void report__set_level_quiet(int level);

// Reads /DebugSettings/ReportSetting (0 none, 1 medium, 2 all until
// /DebugSettings/ReportHighUntil) and sets the report level from it. A
// setting of 2 whose time has passed is written back as 1. `now` is seconds
// since 1970.
void report__choose_level_at_startup(wxConfigBase* config, const char* log_path, long long now);

// Stopwatches 1..20: start stores the current time and logs
// "starting stopwatch N"; delay logs the milliseconds since the start.
// Both do nothing when a line of `level` would not be written.
void report__stopwatch_start(const char* log_path, const char* source_file, int line, int level,
                             int number);
void report__stopwatch_delay(const char* log_path, const char* source_file, int line, int level,
                             int number);

// The process-wide log lock, for the problem reports that must not run
// concurrently. Never hold it while calling report__log.
void report__lock();
void report__unlock();
