// A main window with its status fields and the records of the sheet it
// shows, for tests that make sheets and volumes current. Tear-down closes
// the sheet and frees the lists the loads left in the frame and session.
#pragma once

#include "tests/volume/files/sheet_files_fixture.h"

#include "core/bridge_message_box.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "imaging/view_change.h"
#include "measure/model/meas_write_volume.h"
#include "volume/volume_aux.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <wx/statusbr.h>

class ShownSheet : public SheetFiles {
protected:
    void SetUp() override
    {
        SheetFiles::SetUp();
        frame->GetStatusBar()->SetFieldsCount(3); // scale and sheet information
        f->window = frame;
        f->main_frame = frame;
        f->volume_id = -1;
        bridge_recorder_sheet_set() = {};
    }

    void TearDown() override
    {
        // The program keeps the phase-store table for its whole run; a test
        // closes the stores a volume switch opened, unsaved, and frees it.
        if (vec->phase_stores) {
            if (vec->current_phase < 0)
                vec->current_phase = 0;
            unprepare_volume(session.get(), vec.get(), f->volume_id, 1, 1, 1);
            free(vec->phase_stores);
            vec->phase_stores = nullptr;
        }
        image_close(session.get(), f.get(), v.get());
        volume_aux__free_sheet_list(&f->sheet_ct, &f->sheets);
        volume_aux__free_sheet_list(&f->pending_sheet_ct, &f->pending_sheets);
        volume_aux__free_volumes(&f->tmp_volume_ct, &f->tmp_volumes);
        volume_aux__free_volumes(&session->local_volume_count, &session->local_volumes);
        SheetFiles::TearDown();
    }

    // The texts of the message boxes shown so far.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const recorded_message_box& box : bridge_recorder_message_boxes())
            texts.push_back(box.message);
        return texts;
    }

    static bool file_exists(const std::string& path)
    {
        return std::ifstream(path).good();
    }

    std::unique_ptr<frame_info> f{new frame_info()};
    std::unique_ptr<view> v{new view()};
    std::unique_ptr<vector> vec{new vector()};
};
