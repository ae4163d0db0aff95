// The trace log: every subsystem appends its trace lines here. The file is
// opened and closed around each line so that an abrupt end keeps every line
// written so far, and one mutex keeps lines of different threads apart.
#include "core/report_log.h"

#include "core/util_string.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex log_lock;
std::atomic<int> report_level{REPORT_LEVEL_MEDIUM};

const int STOPWATCH_COUNT = 20;
long long stopwatch_slots[STOPWATCH_COUNT + 1];
bool stopwatches_filled = false;

long long now_millis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool line_wanted(const char* log_path, int level)
{
    return level >= report_level.load(std::memory_order_relaxed) && log_path && *log_path;
}

// The module's bare name: a path such as __FILE__ gives loses its folders
// and its extension, so that no line carries the build machine's paths.
std::string module_name(const char* source_file)
{
    const char* slash = strrchr(source_file, '/');
    std::string name = slash ? slash + 1 : source_file;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

void write_line(const char* log_path, const char* source_file, int line, const char* message,
                const char* extra)
{
    std::lock_guard<std::mutex> guard(log_lock);
    FILE* file = fopen(log_path, "ab");
    if (!file)
        return;
    if (source_file) {
        fprintf(file, "%s:%d", module_name(source_file).c_str(), line);
        if (message)
            fprintf(file, ", %s", message);
    } else if (message) {
        fputs(message, file);
    }
    if (extra) {
        fputc(' ', file);
        fputs(extra, file);
    }
    fputc('\n', file);
    fclose(file);
}

// Fills every slot with the current time on the first stopwatch call that
// passes the level test.
void fill_stopwatches_once()
{
    if (stopwatches_filled)
        return;
    long long now = now_millis();
    for (int i = 0; i <= STOPWATCH_COUNT; i++)
        stopwatch_slots[i] = now;
    stopwatches_filled = true;
}

// The common start of both stopwatch calls: nothing at all (not even a
// clock reading) when the line would not be written; otherwise the table
// is filled on first use, and the number must lie in 1..20.
bool stopwatch_ready(const char* log_path, int level, int number)
{
    if (!line_wanted(log_path, level))
        return false;
    fill_stopwatches_once();
    return number >= 1 && number <= STOPWATCH_COUNT;
}

} // namespace

void report__log(const char* log_path, const char* source_file, int line, int level,
                 const char* message, const char* extra)
{
    if (!line_wanted(log_path, level))
        return;
    write_line(log_path, source_file, line, message, extra);
}

bool report__wanted(const char* log_path, int level)
{
    return line_wanted(log_path, level);
}

void report__set_level(int level, const char* log_path)
{
    report_level = REPORT_LEVEL_ALL;
    char text[50];
    snprintf(text, sizeof text, "report_level set to = %d", level);
    if (level == REPORT_LEVEL_MEDIUM)
        util_strncat(text, " (medium)", sizeof text);
    else if (level == REPORT_LEVEL_ALL)
        util_strncat(text, " (all)", sizeof text);
    else if (level == REPORT_LEVEL_NONE)
        util_strncat(text, " (none, set by user)", sizeof text);
    report__log(log_path, nullptr, 0, REPORT_TRACE, text, nullptr);
    report_level = level;
}

int report__get_level()
{
    return report_level;
}

void report__set_level_quiet(int level)
{
    report_level = level;
}

void report__stopwatch_start(const char* log_path, const char* source_file, int line, int level,
                             int number)
{
    if (!stopwatch_ready(log_path, level, number))
        return;
    stopwatch_slots[number] = now_millis();
    char text[50];
    snprintf(text, sizeof text, "starting stopwatch %d", number);
    report__log(log_path, source_file, line, level, text, nullptr);
}

void report__stopwatch_delay(const char* log_path, const char* source_file, int line, int level,
                             int number)
{
    if (!stopwatch_ready(log_path, level, number))
        return;
    long long delay = now_millis() - stopwatch_slots[number];
    char text[120];
    // Printed in full rather than cut to 32 bits, so a delay of weeks reads true.
    snprintf(text, sizeof text, "stopwatch %d delay (millis): %lld\n", number, delay);
    report__log(log_path, source_file, line, level, text, nullptr);
}

void report__lock()
{
    log_lock.lock();
}

void report__unlock()
{
    log_lock.unlock();
}
