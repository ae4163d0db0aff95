// The program version text, sent to the server and written to the log.
#pragma once

#ifndef KENDAVOR_VERSION
#define KENDAVOR_VERSION "0.1.0"
#endif
