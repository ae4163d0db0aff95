// Wheel rotation as a zoom step: the correction that makes one notch at
// least one step, the clamp, the accumulator, the time filter and the
// quick frames of a burst.
#include "measure/engine/mouse_dispatch.h"

#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/view_offset.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long long (*clock_source)() = nullptr;

long long steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void trace(session_info* s, const char* format, long long value)
{
    char line[96];
    snprintf(line, sizeof line, format, value);
    report__log(s ? s->log_path : nullptr, "mouse", __LINE__, REPORT_TRACE, line, nullptr);
}

// Whether a notch at `now` belongs to a burst: a sharp frame is still owed,
// or the last accepted notch came less than MOUSE_WHEEL_REST_MS before.
bool in_burst(const frame_info* f, long long now)
{
    if (f->sharp_owed)
        return true;
    return f->wheel_tick >= 1000 && now >= f->wheel_tick && now - f->wheel_tick < MOUSE_WHEEL_REST_MS;
}

// After the zoom of a notch within a burst: a regeneration that only wheel
// notches asked for (`asked_before` was 0 or VIEW_REGEN_QUICK) may be a
// quick frame, and the sharp one is then owed; the wheel timer is
// restarted to draw it when the wheel rests.
void ask_quick_frame(frame_info* f, view* w, uint8_t asked_before)
{
    if (w->regen_needed && asked_before != 1) {
        w->regen_needed = VIEW_REGEN_QUICK;
        f->sharp_owed = 1;
    }
    if (f->sharp_owed)
        timer_start_once(f->timer_wheel, MOUSE_WHEEL_REST_MS);
}

} // namespace

void mouse__set_clock(long long (*now_ms)())
{
    clock_source = now_ms;
}

int mouse__wheel_rot(session_info* s, frame_info* f, view* w, vector* v, bool peek, double& factor,
                     int w0)
{
    if (w0 == 0) return 0;
    const long long now = clock_source ? clock_source() : steady_ms();
    trace(s, "OnMouse, wheel = %lld, start of zoom change", w0);
    trace(s, "time: %lld", now);
    int wheel = (int)(w0 * factor);
    trace(s, "wheel after wheel_correction: %lld", wheel);
    if (wheel >= -119 && wheel <= 119) {
        // A factor so small that the notch gives 0 is replaced by the one
        // that makes this notch a whole step, keeping the factor's sign.
        double corrected = wheel == 0 ? 120.0 / abs(w0) * (factor < 0 ? -1 : 1)
                                      : 120.0 / abs(wheel) * factor;
        if (corrected > 120) corrected = 120;
        if (corrected < -120) corrected = -120;
        factor = corrected;
        wheel = (int)(w0 * factor);
        trace(s, "wheel after more correction: %lld", wheel);
    }
    if (abs(wheel) > 300) {
        wheel = wheel > 300 ? 300 : -400 > wheel ? -400 : wheel;
        trace(s, "wheel after decel: %lld", wheel);
    }
    if (s && s->skip_repaint_timer && f) {
        report__log(s->log_path, "mouse", __LINE__, REPORT_TRACE, "skip_repaint_timer is true", nullptr);
        wheel += f->wheel_pending;
        if (f->repaint_pending) {
            f->wheel_pending = wheel;
            report__log(s->log_path, "mouse", __LINE__, REPORT_TRACE, "saved to accumulator and returning",
                        nullptr);
            return 0;
        }
        f->wheel_pending = 0;
        trace(s, "wheel after accumulator added back in: %lld", wheel);
    }
    const bool burst = !peek && f && w && in_burst(f, now);
    if (f) {
        if (f->wheel_tick < 1000 || now < f->wheel_tick) {
            f->wheel_tick = now; // first step, or the clock went back: nothing to compare
        } else {
            const long long since = now - f->wheel_tick;
            if ((wheel > 0 && since < 12) || (wheel < 0 && since <= 7)) {
                trace(s, "OnMouse, ignoring wheel = %lld", wheel);
                return 0;
            }
            f->wheel_tick = now;
        }
    }
    trace(s, "OnMouse, corrected wheel = %lld", wheel);
    const geom_point center = f ? geom_point{f->wheel_x, f->wheel_y} : geom_point{0, 0};
    if (!peek) vector_annot_aux__preview_close(s, f, w);
    const uint8_t asked_before = w ? w->regen_needed : 0;
    image_zoom(s, f, w, v, peek, wheel, &center);
    if (burst) ask_quick_frame(f, w, asked_before);
    if (!peek) vector_grid__fit_view(w, v);
    update_toolbar(s, f, w, peek ? 1 : 0);
    report__log(s ? s->log_path : nullptr, "mouse", __LINE__, REPORT_TRACE, "mouse__wheel_rot bottom",
                nullptr);
    return wheel;
}
