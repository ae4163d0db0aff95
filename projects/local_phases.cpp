// Phases of the open local project and the has-measurements flags.
#include "projects/local_phases.h"

#include "core/records/changed_meas_file.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/local_store.h"
#include "projects/local_volumes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Moves measurement files when the open project's phase list changes, and works out each volume's
// has-measurements flag by reading those files. In a project that has phases, a change first parks
// the old phases' files under this suffix, then hands them to the phases that keep them, so that
// two phases can swap places without colliding. Renames are logged in `undo`, from which a stopped
// change is rolled back. What is still parked after a complete change belongs to dropped phases
// and is deleted; the flags are worked out last.
const char* const PARKED = ".existing";

// An empty string stands for a null path, such as that of an unknown volume id.
std::string meas_file(session_info* session, int phase, int volume_id)
{
    char* path = volume_aux__meas_path(session, phase, volume_id);
    std::string text = path ? path : "";
    free(path);
    return text;
}

// A file of 0 bytes exists too, so even an empty target stops a move.
bool exists(const std::string& path)
{
    return !path.empty() && util_file_size(path.c_str()) >= 0;
}

// 1 when the file holds a measurement or an annotation line.
int holds_measurements(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    // Shared by all calls, so only one may run at a time. A line over 4201 characters arrives in
    // pieces, each counting as one of the 100,000 reads.
    static char line[4202];
    int found = 0;
    for (int n = 0; n < 100000 && fgets(line, sizeof line, file); n++)
        if (strncmp(line, "measurement:", 12) == 0 || strncmp(line, "annot:", 6) == 0) {
            found = 1;
            break;
        }
    fclose(file);
    return found;
}

// Full paths are kept because the path of a pair may be looked up differently once it is marked.
struct done_move {
    std::string from;
    std::string to;
};

// One mode of move for one volume; every rename is logged in `undo`.
int move_one(session_info* session, int volume_id, int a, int b, int mode,
             std::vector<done_move>* undo)
{
    std::string file_a = meas_file(session, a, volume_id);
    if (file_a.empty())
        return 1;
    std::string from = mode == PHASE_MOVE_TAKE_OVER || mode == PHASE_MOVE_RESTORE ? file_a + PARKED
                                                                                  : file_a;
    // Nothing to move is a success. A second new phase naming the same old phase also ends here,
    // the first having taken the parked file.
    if (!exists(from))
        return 1;
    // The source pair is marked first, so that its path stays the working
    // copy and the target's is looked up afresh.
    if (!volume_aux__mark_meas_removed(session, a, volume_id))
        return 0;
    std::string to;
    if (mode == PHASE_MOVE_PARK)
        to = file_a + PARKED;
    else if (mode == PHASE_MOVE_RESTORE)
        to = file_a;
    else
        to = meas_file(session, b, volume_id);
    if (to.empty() || exists(to))
        return 0;
    if (!util_rename_new(to.c_str(), from.c_str()))
        return 0;
    // Logged before the marking below, so that a failed mark still gets its rename undone.
    undo->push_back({from, to});
    if (mode == PHASE_MOVE_RESTORE)
        return volume_aux__mark_meas_changed(session, a, volume_id);
    if (mode != PHASE_MOVE_PARK)
        return volume_aux__mark_meas_changed(session, b, volume_id);
    return 1;
}

int move_all(session_info* session, int a, int b, int mode, std::vector<done_move>* undo)
{
    for (int i = 0; i < session->local_volume_count; i++)
        if (!move_one(session, session->local_volumes[i].volume_id, a, b, mode, undo))
            return 0;
    return 1;
}

// Moves every file back and gives the changed pairs their marks from
// before (`before`); pairs marked since have their files again.
void undo_moves(session_info* session, const std::vector<done_move>& undo,
                const std::vector<changed_meas_file>& before)
{
    // Newest first: after a swap, 0's file went 0 to parked to 1, and only the reverse order finds
    // each name free again.
    for (size_t i = undo.size(); i-- > 0;)
        if (!util_rename_new(undo[i].from.c_str(), undo[i].to.c_str()))
            report__log(session->log_path, "volume_aux", __LINE__, 7,
                        "phase change: could not move back", undo[i].to.c_str());
    // Pairs listed since `before` was taken stay listed, but no longer as removed.
    for (int i = 0; i < session->changed_meas_count; i++) {
        changed_meas_file& pair = session->changed_meas[i];
        pair.removed = 0;
        for (const changed_meas_file& old : before)
            if (old.volume_id == pair.volume_id && old.phase == pair.phase)
                pair.removed = old.removed;
    }
}

bool named_before(const phase_name& phase, int old_count)
{
    return phase.old_index >= 0 && phase.old_index < old_count;
}

int move_files(session_info* session, int count, const phase_name* phases,
               std::vector<done_move>* undo)
{
    int old_count = session->project.phase_count;
    if (old_count > 0) {
        for (int k = 0; k < old_count; k++)
            if (!move_all(session, k, k, PHASE_MOVE_PARK, undo))
                return 0;
        // With two phases swapped (old_index 1, 0), k = 0 moves parked 0 to phase 1 and k = 1
        // moves parked 1 to phase 0. Both targets are free because everything was parked first.
        for (int k = 0; k < old_count; k++)
            for (int l = 0; l < count; l++)
                if (named_before(phases[l], old_count) && phases[l].old_index == k &&
                    !move_all(session, k, l, l == k ? PHASE_MOVE_RESTORE : PHASE_MOVE_TAKE_OVER, undo))
                    return 0;
        return 1;
    }
    // Without phases the files count as phase 0. For new phases with old_index -1, 0 they move
    // from 0 to 1.
    for (int l = 1; l < count; l++)
        if (phases[l].old_index == 0)
            return move_all(session, 0, l, PHASE_MOVE_MOVE, undo);
    return 1;
}

} // namespace

void volume_aux__refresh_has_meas(session_info* session, int force)
{
    int phases = session->project.phase_count == 0 ? 1 : session->project.phase_count;
    int changed = 0;
    for (int i = 0; i < session->local_volume_count; i++) {
        volume_record& volume = session->local_volumes[i];
        if (!force && (strcmp(volume.has_meas, "t") == 0 || strcmp(volume.has_meas, "f") == 0))
            continue;
        // A flag that was cleared to "" differs from both "t" and "f", so working it out again
        // counts as a change even when the answer is the old one.
        char before[sizeof volume.has_meas];
        util_strncpy(before, volume.has_meas, sizeof before);
        util_strncpy(volume.has_meas, "f", sizeof volume.has_meas);
        for (int phase = 0; phase < phases; phase++)
            if (holds_measurements(meas_file(session, phase, volume.volume_id))) {
                util_strncpy(volume.has_meas, "t", sizeof volume.has_meas);
                break;
            }
        if (strcmp(before, volume.has_meas) != 0)
            changed = 1;
    }
    if (changed)
        volume_aux__edit_end(session);
}

int volume_aux__move_phase_files(session_info* session, int a, int b, int mode)
{
    // `b` must be 0 or more even for parking and restoring, which do not use it.
    if (mode < PHASE_MOVE_PARK || mode > PHASE_MOVE_RESTORE || a < 0 || b < 0)
        return 0;
    std::vector<done_move> undo;
    return move_all(session, a, b, mode, &undo);
}

void volume_aux__drop_existing_marks(session_info* session, int phase)
{
    for (int i = 0; i < session->local_volume_count; i++) {
        std::string file = meas_file(session, phase, session->local_volumes[i].volume_id);
        if (file.empty())
            return;
        file += PARKED;
        if (exists(file))
            util_unlink(file.c_str());
    }
}

int volume_aux__set_local_phases(session_info* session, int count, const phase_name* phases)
{
    if (count < 0 || count > 12 || (count > 0 && !phases))
        return 0;
    if (!volume_aux__edit_begin(session))
        return 0;
    std::vector<done_move> undo;
    // Copied before any move, since the moves add pairs and alter their marks.
    std::vector<changed_meas_file> before(session->changed_meas,
                                          session->changed_meas + session->changed_meas_count);
    if (!move_files(session, count, phases, &undo)) {
        report__log(session->log_path, "volume_aux", __LINE__, 7,
                    "phase change stopped by an existing measurement file", session->project.path);
        undo_moves(session, undo, before);
        return 0;
    }
    int old_count = session->project.phase_count;
    // Deletion waits until all moves have succeeded, as parked files cannot be brought back
    // afterwards. If phases 0 and 2 of three are kept, only phase 1's files are still parked.
    for (int k = 0; k < old_count; k++) {
        bool kept = false;
        for (int l = 0; l < count; l++)
            kept = kept || (named_before(phases[l], old_count) && phases[l].old_index == k);
        if (!kept)
            volume_aux__drop_existing_marks(session, k);
    }
    project_record& project = session->project;
    memset(project.phases, 0, sizeof project.phases);
    for (int l = 0; l < count; l++) {
        util_strncpy(project.phases[l].name, phases[l].name, sizeof project.phases[l].name);
        // Each phase now names its own position, the starting point for the next change.
        project.phases[l].old_index = l;
    }
    // A single phase is stored as a project without phases; its files are those of phase 0 either
    // way.
    project.phase_count = count == 1 ? 0 : count;
    // Forced, because flags worked out during the moves saw files half way and the old phase
    // count.
    volume_aux__refresh_has_meas(session, 1);
    return volume_aux__edit_end(session);
}
