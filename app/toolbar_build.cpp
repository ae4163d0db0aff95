// Swapping the toolbar bitmaps (see toolbar_build.h).
#include "app/toolbar_build.h"

#include "XRC_resource/ui_manifest.h"
#include "core/records/session_info.h"

#include <cstring>

#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

namespace {

// The order in which the tools are given their large bitmaps.
const char* const large_order[19] = {
    "ID_Help", "ID_Login", "ID_Projects", "ID_Select", "ID_Prior", "ID_Next", "ID_Print",
    "ID_ZoomIn", "ID_ZoomOut", "ID_ZoomFit", "ID_Zoom100", "ID_Rotate", "ID_Export",
    "ID_Measure", "ID_Items", "ID_Touch", "ID_Undo", "ID_Pan", "ID_Context"};

// Finds the main toolbar's entry called `name`. `position` counts main_toolbar entries alone,
// because bitmap_for uses it as the index into toolbar_small_bitmaps: with a Peek entry at index 0
// and main entries at 1 and 2, the one at 2 gets position 1. When nothing matches, the result is
// null and `position` is left untouched.
const ui_tool_entry* main_tool(const char* name, int* position)
{
    int pos = 0;
    for (int i = 0; i < ui_tool_count; i++) {
        if (strcmp(ui_tools[i].toolbar, "main_toolbar") != 0)
            continue;
        if (strcmp(ui_tools[i].name, name) == 0) {
            *position = pos;
            return &ui_tools[i];
        }
        pos++;
    }
    return nullptr;
}

bool on_peek(const char* name)
{
    for (int i = 0; i < ui_tool_count; i++)
        if (strcmp(ui_tools[i].toolbar, "peek_toolbar") == 0 && strcmp(ui_tools[i].name, name) == 0)
            return true;
    return false;
}

// The bitmap a tool gets: the holder's large picture, or the kept small one
// (an invalid bitmap when there is none).
wxBitmap bitmap_for(session_info* session, const ui_tool_entry* tool, int position, int size,
                           wxWindow* bitmap_host)
{
    if (size == 0)
        return session->toolbar_small_bitmaps[position] ? *session->toolbar_small_bitmaps[position] : wxBitmap();
    if (!bitmap_host)
        return wxBitmap();
    // The cast turns both a missing window and one of another class into null, which ends as an
    // invalid bitmap.
    auto* image = dynamic_cast<wxStaticBitmap*>(
        bitmap_host->FindWindow(wxXmlResource::GetXRCID(tool->large)));
    return image ? image->GetBitmap() : wxBitmap();
}

} // namespace

void m_build_toolbar(session_info* session, frame_info* info, wxFrame* peek, int size,
                     wxWindow* bitmap_host)
{
    wxToolBarBase* peek_toolbar = peek ? peek->GetToolBar() : nullptr;
    // Pass 0 serves the main toolbar and pass 1 the Peek toolbar; a toolbar that is null is
    // skipped without stopping the other.
    for (int pass = 0; pass < 2; pass++) {
        wxToolBarBase* toolbar = pass == 0 ? info->toolbar : peek_toolbar;
        if (!toolbar)
            continue;
        for (const char* name : large_order) {
            if (pass == 1 && !on_peek(name))
                continue;
            int position = 0;
            // Looked up among the main toolbar's entries on the Peek pass too, so both toolbars
            // show the same picture for a tool. A name without a main entry yields an invalid
            // bitmap and the tool keeps its present one.
            const ui_tool_entry* tool = main_tool(name, &position);
            wxBitmap bitmap = tool ? bitmap_for(session, tool, position, size, bitmap_host) : wxBitmap();
            // SetToolNormalBitmap ignores ids that are off the toolbar.
            if (bitmap.IsOk())
                toolbar->SetToolNormalBitmap(wxXmlResource::GetXRCID(name), bitmap);
        }
    }
}
