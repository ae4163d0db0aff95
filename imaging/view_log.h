// One formatted trace line of the sheet view code.
#pragma once

#include "core/report_log.h"

// report__log of a printf-style message at `level` (no extra text).
void view_log(const char* log_path, const char* file, int line, int level, const char* format,
              ...) __attribute__((format(printf, 5, 6)));

#define VIEW_LOG(s, level, ...) view_log((s) ? (s)->log_path : nullptr, __FILE__, __LINE__, level, __VA_ARGS__)
