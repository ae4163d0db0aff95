// The files branches of a download or export run: one loop over the
// project's volumes, with the fetch, the names and the labels of the
// project's kind supplied by a small table of operations per branch.
#include "ui/print/download_run.h"

#include "core/bridge_app_title.h"
#include "core/bridge_volume_fetch.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_path.h"
#include "core/util_string.h"
#include "ui/print/download_words.h"
#include "imaging/pdf_writer.h"
#include "volume/download_files.h"
#include "volume/sheet_files.h"
#include "volume/upload_queue_calls.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char* const SOURCE = "volume_download";

void trace(const session_info* session, int line, const char* message,
           const char* extra = nullptr)
{
    report__log(session->log_path, SOURCE, line, 7, message, extra);
}

enum branch_kind { BRANCH_INTERNET, BRANCH_LOCAL, BRANCH_SERVER };

// Outcome of one file: stored, failed (the run ends with an error) or
// cancelled.
enum file_step { STEP_DONE, STEP_FAILED, STEP_CANCELLED };

// One run's state, built on the spot in download_run_files and used for a single go(). It keeps
// references to the caller's context and checks, so it must not outlive that call. Control goes
// from go() to document() or plan_volume() for each volume, and from plan_volume() to sheet() for
// each checked sheet; a file_step comes back up and decides whether the loops go on.
struct run {
    const download_run_context& context;
    download_checks& checks;
    branch_kind branch;
    volume_record* volumes;
    int volume_count;
    int counter;  // the running number of the status text, from 1

    session_info* session() const { return context.session; }

    // Keeps the line of the closing message that names what failed (a
    // sheet of volume `v`, or with `sheet` -1 the volume's document or
    // combined PDF) and why, in `reason` ("" when no cause is known).
    void failed(int v, int sheet, const char* what, const std::string& reason)
    {
        // The failure line is optional: a caller that leaves the pointer null gets neither the
        // text nor its trace line.
        if (!context.failure)
            return;
        const volume_record& volume = volumes[v];
        *context.failure = download_failure_line(
            volume.name, sheet >= 0 ? volume.sheets[sheet].description : nullptr, what, reason);
        trace(session(), __LINE__, "download failure:", context.failure->c_str());
    }

    // Lets events run before a fetch; true when the user asked to stop.
    bool cancelled_in_yield()
    {
        trace(session(), __LINE__, "calling yield");
        if (yield_check_cancel()) {
            trace(session(), __LINE__, "back from yield, aborting");
            return true;
        }
        trace(session(), __LINE__, "back from yield");
        return false;
    }

    bool cancelled_after_fetch()
    {
        // The flag is read here but left set; go() clears it once the cancel has travelled up as
        // STEP_CANCELLED. A null pointer means that a run can be stopped from the yield alone.
        if (!context.cancel || !*context.cancel)
            return false;
        trace(session(), __LINE__, "stopping because g_cancel_dl is set");
        return true;
    }

    // Fetches sheet `sheet` (-1: the specification document) of volume `v`
    // into `path`, with its original extension (with its dot) in `extension`.
    bool fetch(int v, int sheet, char* path, int path_size, char* extension, int extension_size)
    {
        volume_record& volume = volumes[v];
        // The callers pass an uninitialised buffer, so it is emptied first: a failed fetch or a
        // file without a known extension then leaves "" and not stray bytes.
        extension[0] = 0;
        if (branch == BRANCH_LOCAL) {
            // A negative sheet number stands for the volume's own document. `record` is null then,
            // so each choice below has to test `spec` before it touches `record`.
            bool spec = sheet < 0;
            const sheet_record* record = spec ? nullptr : &volume.sheets[sheet];
            if (volume_zad__get_file(session(), spec ? volume.new_file : record->new_file,
                                     spec ? volume.file_base : record->file_name,
                                     spec ? volume.old_file_name : record->old_file_name, path,
                                     path_size) != 1 ||
                !path[0])
                return false;
            // A document gets no extension in this branch. document() does not use the one it is
            // handed; sheet() needs it when it stores a file apart.
            const char* ext = spec ? nullptr : util_extension(record->file_name);
            if (ext && *ext)
                util_strncpy(extension, (std::string(".") + ext).c_str(), extension_size);
            return true;
        }
        if (branch == BRANCH_SERVER) {
            bool spec = sheet < 0;
            const sheet_record* record = spec ? nullptr : &volume.sheets[sheet];
            // Success takes both a result of 1 and a path that is not empty, as in the other two
            // branches, because the callers go on to open `path` without a further look.
            return volume_get__file_by_id(session(), volume.volume_id,
                                          spec ? -1 : record->sheet_id,
                                          spec ? volume.spec_file_id : record->file_id,
                                          spec ? volume.spec_sha1 : record->sha1, path, path_size,
                                          extension, extension_size, 0, 1, counter,
                                          context.status_window, context.parent) == 1 &&
                   path[0];
        }
        // The fetcher takes volume and sheet by index, and a document is asked for as sheet 0. It
        // also fills in the address the file came from, which is the source of the extension
        // below.
        char address[2048] = "";
        if (volume_aux__download_file(session(), v, sheet < 0 ? 0 : sheet, counter, address,
                                      path, path_size, context.status_window,
                                      context.parent) != 1 ||
            !path[0])
            return false;
        const char* ext = util_extension((const char*)address);
        // A tail of three or four characters is taken as an extension: "pdf" becomes ".pdf" and
        // "tiff" becomes ".tiff". Any other length is left out, and the extension stays empty.
        size_t length = ext ? std::strlen(ext) : 0;
        if (length == 3 || length == 4)
            util_strncpy(extension, (std::string(".") + ext).c_str(), extension_size);
        return true;
    }

    // Stores a fetched document. On false, document() takes the reason for the closing message
    // from the session's download_failure.
    bool copy_document(const volume_record& volume, const char* path)
    {
        if (branch == BRANCH_INTERNET)
            return volume_aux__copy_volume_pdf(session(), volume.name, volume.path_name, path) == 1;
        return volume_aux__copy_sheet_pdf(session(), volume.name, path) == 1;
    }

    bool combined_path(const volume_record& volume, char* out)
    {
        if (branch == BRANCH_INTERNET)
            return volume_aux__download_pdf_path(session(), out, volume.name, volume.path_name) == 1;
        return volume_aux__download_sheet_pdf_path(session(), out, volume.name) == 1;
    }

    // Builds the name for a sheet that becomes a file of its own; sheets that become pages of the
    // combined PDF do not come through here. `sheet` is the index from 0.
    void sheet_name(const volume_record& volume, int sheet, char* out, int out_size)
    {
        const sheet_record& record = volume.sheets[sheet];
        if (branch == BRANCH_INTERNET)
            volume_aux__download_sheet_name(session(), volume.name, volume.path_name,
                                            volume.dup_number, sheet, record.description, out,
                                            out_size);
        else
            volume_aux__download_name(session(), volume.name, volume.dup_number, sheet,
                                      record.description, out, out_size);
    }

    // Stores the specification document of volume `v` if it is checked. The steps are yield,
    // fetch, cancel test, copy, mark, and the tree is told last so that a document is not marked
    // done before it is stored.
    file_step document(int v)
    {
        const volume_record& volume = volumes[v];
        char label[1024];
        download_volume_label(volume, branch == BRANCH_INTERNET, label, sizeof label);
        int state = checks.document_state(v, label);
        if (state < 0) {
            // A server project's tree may leave out a document it could
            // not list; a stored project's tree lists every one.
            if (branch == BRANCH_SERVER)
                return STEP_DONE;
            trace(session(), __LINE__, "");
            return STEP_FAILED;
        }
        // States 0 and 1 pass as done, not as failed, so go() counts the volume as reached and
        // moves on to the next.
        if (state != 2)
            return STEP_DONE;
        if (cancelled_in_yield())
            return STEP_CANCELLED;
        char path[1024] = "", extension[8];
        // Bound while `path` is still empty, so that the guard already exists at each return after
        // the fetch, the cancelled and failed ones included.
        pending_copy_release done{path};
        bool fetched = fetch(v, -1, path, sizeof path, extension, sizeof extension);
        // Tested before the result of the fetch: a fetch that the cancel itself broke off must end
        // as a cancel, without a failure line.
        if (cancelled_after_fetch())
            return STEP_CANCELLED;
        if (!fetched) {
            trace(session(), __LINE__,
                  branch == BRANCH_INTERNET ? "stopping, spec download failed" : "");
            failed(v, -1, "could not be fetched", "");
            return STEP_FAILED;
        }
        if (!copy_document(volume, path)) {
            trace(session(), __LINE__, branch == BRANCH_INTERNET ? "stopping, spec save failed" : "");
            failed(v, -1, "could not be saved", session()->download_failure);
            return STEP_FAILED;
        }
        checks.document_done(v, label, branch == BRANCH_INTERNET);
        // Advances for stored files alone, so unchecked ones leave no gaps in the numbers shown:
        // the third file stored was fetched as number 3.
        counter++;
        return STEP_DONE;
    }

    // Stores the checked sheets of volume `v` in list order. For the combined form the PDF is
    // opened before the first sheet and closed or dropped after the last; otherwise `writer` stays
    // null and sheet() saves each one apart.
    file_step plan_volume(int v)
    {
        volume_record& volume = volumes[v];
        // A volume without sheets is no failure. It returns before volume_reached, so the tree
        // hears nothing of it.
        if (volume.sheet_count <= 0 || !volume.sheets)
            return STEP_DONE;
        char label[1024];
        download_volume_label(volume, branch == BRANCH_INTERNET, label, sizeof label);
        checks.volume_reached(v, label);
        const bool internet = branch == BRANCH_INTERNET;
        pdf_writer* writer = nullptr;
        char pdf_path[1024] = "";
        if (session()->download_type == DOWNLOAD_VOLUME_PDF) {
            // The writer wants the number of pages when it is opened, so the checked sheets are
            // counted beforehand: 5 checked out of 12 opens it for 5. With none checked no file is
            // created.
            int checked = 0;
            for (int j = 0; j < volume.sheet_count; j++)
                checked += checks.sheet_checked(v, j) ? 1 : 0;
            if (checked > 0) {
                std::string producer = app_title(session()->organizer_mode, session()->version);
                // Cleared so that a value left by some earlier call cannot be given as the reason.
                // After a failure errno is copied before the trace, because writing the log may
                // change it.
                errno = 0;
                if (combined_path(volume, pdf_path))
                    writer = pdf_writer_open(pdf_path, (uint32_t)checked, producer.c_str(), true);
                if (!writer) {
                    const int error = errno;
                    trace(session(), __LINE__, internet ? "stopping, error opening pdf" : "");
                    // `pdf_path` is still empty when the path could not be built; the reason is
                    // then looked for without a place.
                    failed(v, -1, "could not be written as one PDF",
                           download_write_reason(pdf_path[0] ? pdf_path : nullptr, error));
                    return STEP_FAILED;
                }
            }
        }
        file_step step = STEP_DONE;
        // The first step that is not STEP_DONE ends the loop, and `step` carries that outcome to
        // the closing code below.
        for (int j = 0; j < volume.sheet_count && step == STEP_DONE; j++) {
            if (checks.sheet_checked(v, j))
                step = sheet(v, j, writer);
        }
        // A cancel drops the PDF. After a failed sheet it is closed instead, like a finished one.
        // `writer` is null here when the sheets are stored apart.
        if (step == STEP_CANCELLED) {
            pdf_writer_abandon(writer);
        } else if (writer) {
            // With every sheet stored apart no PDF is made; a document with
            // pages that cannot be finished is a failure.
            bool had_pages = writer->pages_written > 0;
            errno = 0;
            // A close that fails after a sheet has already failed is passed over, so the failure
            // line still names the sheet that came first.
            if (pdf_writer_close(writer) != 1 && had_pages && step == STEP_DONE) {
                const int error = errno;
                trace(session(), __LINE__, "");
                failed(v, -1, "could not be written as one PDF", download_write_reason(pdf_path, error));
                step = STEP_FAILED;
            }
        }
        return step;
    }

    // Fetches sheet `j` and stores it as a page of `writer`, or as a file of its own when there is
    // no writer or the writer does not take it. Any outcome but STEP_DONE ends the whole run, not
    // just this volume.
    file_step sheet(int v, int j, pdf_writer* writer)
    {
        volume_record& volume = volumes[v];
        const sheet_record& record = volume.sheets[j];
        const bool internet = branch == BRANCH_INTERNET;
        if (cancelled_in_yield())
            return STEP_CANCELLED;
        char path[1024] = "", extension[8];
        pending_copy_release done{path};
        bool fetched = fetch(v, j, path, sizeof path, extension, sizeof extension);
        if (cancelled_after_fetch())
            return STEP_CANCELLED;
        if (!fetched) {
            trace(session(), __LINE__, internet ? "stopping error downloading sheet file" : "");
            failed(v, j, "could not be fetched", "");
            return STEP_FAILED;
        }
        // Stays false without a writer and also when the writer turns the sheet down, so both
        // cases meet in the save below.
        bool stored = false;
        if (writer) {
            errno = 0;
            stored = volume_aux__add_pdf_page(session(), writer, record.rotation,
                                              record.description, path) == 1;
            // A sheet the writer never saw (not an image, a PDF of several
            // pages) is stored apart; a writer that failed while writing
            // has lost the document, and the run says so.
            if (!stored && writer->error) {
                // Copied before the trace for the same reason as in plan_volume().
                const int error = errno;
                trace(session(), __LINE__, internet ? "stopping, error writing pdf" : "");
                failed(v, j, "could not be added to the volume's PDF",
                       download_write_reason(writer->target, error));
                return STEP_FAILED;
            }
            if (!stored)
                trace(session(), __LINE__, internet ? "error, using fallback" : "");
        }
        if (!stored) {
            char name[1024];
            sheet_name(volume, j, name, sizeof name);
            // The extension found by fetch() is handed on here, so that the file can keep its
            // original type.
            if (volume_aux__save_download_sheet(session(), extension, name, record.rotation,
                                                record.description, path) != 1) {
                trace(session(), __LINE__, internet ? "error saving sheet" : "");
                failed(v, j, "could not be saved", session()->download_failure);
                return STEP_FAILED;
            }
        }
        checks.sheet_done(v, j, internet);
        counter++;
        return STEP_DONE;
    }

    // Walks the volumes and turns their steps into the result of the run. `reached` equals the
    // count if no volume failed: a failure in the third of five leaves it at 2 and gives an error,
    // while an empty list compares 0 with 0 and is complete.
    download_result go()
    {
        int reached = 0;
        for (int v = 0; v < volume_count; v++) {
            const volume_record& volume = volumes[v];
            file_step step = STEP_DONE;
            // A volume that is not present keeps STEP_DONE and counts as reached; otherwise the
            // run would end as an error because of it.
            if (download_volume_present(volume, branch == BRANCH_INTERNET))
                step = volume.spec ? document(v) : plan_volume(v);
            if (step == STEP_CANCELLED) {
                // The flag outlives the run. Left set, it would stop the next run right after its
                // first fetch.
                if (context.cancel)
                    *context.cancel = 0;
                return DOWNLOAD_RESULT_CANCELLED;
            }
            if (step == STEP_FAILED)
                break;
            reached++;
        }
        return reached == volume_count ? DOWNLOAD_RESULT_COMPLETE : DOWNLOAD_RESULT_ERROR;
    }
};

} // namespace

bool download_volume_present(const volume_record& volume, bool internet)
{
    return internet || volume.valid;
}

void download_volume_label(const volume_record& volume, bool internet, char* out, int out_size)
{
    char base[1024];
    // Worked on in a copy, because the extension is cut in place and the volume's own path must
    // stay whole. A document keeps its extension in the label, and so does the name of a volume
    // that is not from an internet project.
    util_strncpy(base, internet ? volume.path_name : volume.name, sizeof base);
    if (internet && !volume.spec)
        util_cut_extension(base);
    volume_aux__numbered_name(base, volume.dup_number, volume.spec, out, out_size);
}

download_result download_run_files(const download_run_context& context, download_checks& checks)
{
    session_info* session = context.session;
    if (!session)
        return DOWNLOAD_RESULT_NOTHING;
    // Tested before the project kind, so an open internet project wins whatever project_kind
    // holds.
    if (session->kdv_loaded > 0)
        return run{context, checks, BRANCH_INTERNET, session->kdv_volumes,
                   session->kdv_volume_count, 1}
            .go();
    switch (session->project_kind) {
    case 3:
    case 4:
        return run{context, checks, BRANCH_LOCAL, session->local_volumes,
                   session->local_volume_count, 1}
            .go();
    case 1:
        // A server project's volume table belongs to the frame, not to the session, so without a
        // frame there is nothing to walk.
        if (!context.frame)
            return DOWNLOAD_RESULT_NOTHING;
        return run{context, checks, BRANCH_SERVER, context.frame->tmp_volumes,
                   context.frame->tmp_volume_ct, 1}
            .go();
    default:
        return DOWNLOAD_RESULT_NOTHING;
    }
}
