// A new server account, which has never saved an item library, on the real
// main frame: its project's sheet opens with an empty library (no message,
// no unloaded sheet, no fall back to basic mode) and takes a measurement.
#include "measure/engine/vector_measure.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Signs the frame in as a new account of the stand-in server: nothing is
// stored for it there, not even a library.
bool sign_in_new_account(KendavorFrame* frame)
{
    if (!window_test_sign_in(frame))
        return false;
    const int user_id = kdserver_add_account(window_test_server(), "first-day", "new-pw");
    if (user_id <= 0)
        return false;
    session_info* s = &frame->session_info;
    for (request_context* connection : {(request_context*)s, &s->timer_context}) {
        free(connection->user_name);
        free(connection->password);
        connection->user_name = strdup("first-day");
        connection->password = strdup("new-pw");
        connection->user_id = user_id;
    }
    return true;
}

} // namespace

TEST(NewAccountWindow, ItsSheetOpensWithAnEmptyLibraryAndTakesAMeasurement)
{
    KendavorFrame* frame = window_test_frame();
    ASSERT_TRUE(sign_in_new_account(frame));
    window_test_answers answers;
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready) << (answers.texts.empty() ? "" : answers.texts[0]);
    session_info* s = &frame->session_info;
    EXPECT_FALSE(s->basic_mode);
    EXPECT_FALSE(frame->vector.basic_mode);
    EXPECT_GE(frame->frame_info.volume_id, 0);
    ASSERT_NE(nullptr, frame->vector.library);
    bool asked = false;
    for (const kdserver_request& r : kdserver_requests(window_test_server()))
        asked = asked || (r.param("read") == "user_gz_library" && r.user == "first-day");
    EXPECT_TRUE(asked);

    // A rectangle: two corners.
    sheet.v()->tool = MEASURE_TOOL_RECTANGLE;
    vector_measure_on(s, &frame->frame_info, &frame->view, sheet.v(), false);
    window_test_click_sheet(frame, {600, 500});
    window_test_click_sheet(frame, {1400, 1100});
    vector__measure_off(s, &frame->frame_info, &frame->view, sheet.v(), false, false);
    EXPECT_EQ(1, sheet.store()->measure_count);
    window_test_pump(200);
    kd_screenshot_window(frame, "new_account_sheet.png");
    // Measuring may offer its first-time video; nothing failed.
    for (const std::string& text : answers.texts)
        EXPECT_EQ(std::string::npos, text.find("Fail")) << text;
}
