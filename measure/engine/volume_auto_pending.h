// Least stand-ins of Auto-Type's two region steps (declared in
// measure/engine/bridge_select.h), until the volume layer builds
// Auto-Type: they count their calls so that the rectangle mode's tests can
// see them.
#pragma once

// Calls of volume_auto__rect_added and volume_auto__undo_rect so far.
struct volume_auto_pending_record {
    int rects_added;
    int undos;
};
volume_auto_pending_record& volume_auto_pending_calls();
