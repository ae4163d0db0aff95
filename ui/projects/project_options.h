// DLG_ProjectOptions (how the program presents itself) and
// DLG_FileServerOptions (the file-server folder and its two company-wide
// switches), both reached from the document center.
#pragma once

class KendavorFrame;

// Shows DLG_FileServerOptions; its closing opens the document center again.
void m_file_server_dlg(KendavorFrame* frame);
