// The program's download request (see download_request.h).
#include "ui/print/download_request.h"

download_request& download_request_now()
{
    static download_request request{};
    return request;
}
