// One line of an open file, byte by byte.
#include "core/wx/util_wx_read_line.h"

wxString& util_wx_read_line(wxString& line, wxFFile& file)
{
    line.clear();
    unsigned char byte;
    while (file.IsOpened() && file.Read(&byte, 1) == 1) {
        if (byte == '\n')
            break;
        if (byte != '\r' && byte < 0x80)
            line += (wxChar)byte;
    }
    return line;
}
