// Moving the volumes chosen in the Arrange Volumes dialog into another
// server project, which the New Project dialog has just made.
#pragma once

class KendavorFrame;

// Moves the block selected in the Arrange Volumes list into project
// `project_id` on the server, then checks the open project in and opens
// the project list. With no block selected or no valid project nothing is
// moved and the user is told so. Returns the number of volumes the server
// moved.
int m_move_volume_to_project(KendavorFrame* frame, int project_id);
