// libjpeg error handling shared by every JPEG operation: messages on the
// standard output and a jump back to the operation instead of an exit.
#include "imaging/jpeg_codec.h"

#include <cstdio>

static void print_message(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void c_jpeg_error_exit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(((jpeg_error_state*)info->err)->jump, 1);
}

jpeg_error_mgr* c_jpeg_error_setup(jpeg_error_state* state)
{
    jpeg_error_mgr* manager = jpeg_std_error(&state->manager);
    manager->error_exit = c_jpeg_error_exit;
    manager->output_message = print_message;
    return manager;
}
