// Least stand-ins of the two run branches still to come: an internet
// project downloaded into a project of the program, and the PDF of the
// checked sheets with their measurements. Each records its call and
// stores nothing.
#pragma once

#include "ui/print/download_run.h"

class KendavorFrame;

download_result download_into_project(KendavorFrame* frame, download_checks& checks);
download_result download_marked_up_run(KendavorFrame* frame);
