// The rules of sharing a project from the context menu ("Share with
// Kendavor Review" and "Kendavor Scope"): who may share, and which page may
// be handed to the browser. The code comes from the server and the viewer's
// address from the settings, so both are checked before anything is opened.
#pragma once

#include <string>

struct session_info;

// Whether the user may publish the current project: full rights (not a
// document opened for viewing only nor a project shown from a link) on a
// project whose measurements are not read-only.
bool context_share__allowed(const session_info* s);

// Whether `code` is a sharing code: exactly 40 letters and digits
// (A-Z, a-z, 0-9).
bool context_share__code_ok(const char* code);

// The page of `code` on the viewer at `viewer` ("https://host[:port]",
// a final "/" dropped) under `path` ("/kr/?kr=" or "/ks/?ks="); empty when
// the viewer is not an https address or the code is not a sharing code.
std::string context_share__page(const char* viewer, const char* path, const char* code);
