// Stand-in for moving the volumes chosen in Arrange Volumes into another
// project (the volume windows complete it).
#pragma once

class KendavorFrame;

// Moves the volumes marked in Arrange Volumes into project `project_id`
// (-1: the local or file-server project of the session's selected project).
void m_move_volume_to_project(KendavorFrame* frame, int project_id);
