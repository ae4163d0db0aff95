// The toolkit headers that nearly every toolkit-facing file includes,
// precompiled once for the whole build.
#pragma once
#include <wx/wxprec.h>
#include <wx/wx.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/xrc/xmlres.h>
