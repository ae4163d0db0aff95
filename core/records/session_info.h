// The program's state records: `session_info` (program and session:
// account, HTTP handles, folders, preferences and modes, the open project,
// the main timer's state) and `frame_info` (window, display, toolbar, the
// loaded volume and its sheets, repaint and wheel timers, the volume table).
//
// Both are plain data. The main frame embeds them, zero-fills them before
// anything else is set and passes them by address to the core, always in the
// order session_info, frame_info, view, vector; the close handler frees the
// owned pointers. Strings are fixed-size arrays ending in a zero byte. Toolkit
// classes are only forward-declared here, so core code may include this
// header without seeing the toolkit.
//
// Fields are added by the modules that own them, each in its group below, so
// that the group order stays as laid out here.
#pragma once

#include "core/records/autotype_result.h"
#include "core/records/library_session.h"
#include "core/records/phase_name.h"
#include "core/records/project_record.h"
#include "core/records/raw_used.h"
#include "core/records/symbol_windows.h"
#include "core/records/vector_saved.h"

#include <curl/curl.h>

#include <cstdint>

class wxBitmap;
class wxConfigBase;
class wxFrame;
class wxImage;
class wxImageList;
class wxTimer;
class wxToolBarBase;
class wxToolBarToolBase;
class wxWindow;

class KendavorApp;
class KendavorListCtrl;
class SpeedThread;
class WorkerThread;

struct sqlite3;

struct cache_entry;
struct cache_temp_file;
struct fetched_document;
struct changed_meas_file;
struct group_variable;
struct sheet_record;

// One row of a sheet list while the project has several phases: the sheet
// and the phase the row stands for.
struct sheet_list_row {
    int32_t sheet;                   // index in the listed sheet table
    int32_t phase;                   // -1: the row stands for no phase
};
struct summary_row;
struct user_list_entry;
struct volume_record;

// One entry of the link jump-back history: the sheet that was left.
struct jump_back_entry {
    int32_t sheet_id;
    int32_t volume_id;
};

// The request context: the leading fields of `session_info`, which are all
// the server request reads. `timer_context` and the background threads'
// records have this same layout with an easy handle of their own, so each
// thread sends on its own handle.
struct request_context {
    CURL* curl;                   // libcurl easy handle, used by one thread only
    char* log_path;               // owned: trace log path ("progress_log.txt" in local_projects)
    char* user_name;              // owned: the account's user name; null before a login
    char* password;               // owned: the account's password; null before a login
    char version[12];             // program version text (kd_version, User-Agent)
    int32_t user_id;              // logged-in account user; -1 when none
    int32_t time_diff;            // clock difference from the login reply, sent back as is
    char current_user_name[244];  // the account user chosen at login
    // The project server's origin, "https://host[:port]" without a final
    // '/', copied from the setting "/Server/Origin" at start-up; empty =
    // no server (the program works offline).
    char server_origin[256];
};

// The program and session record. Starts with the request context, so a
// `session_info*` is accepted wherever a `request_context*` is asked for.
struct session_info : request_context {
    // timer context: the main timer's own request record. Its log_path is
    // `timer_log_path`, a second owned copy of log_path made by the
    // constructor; its user_id starts at -1; the login copies the account
    // fields into it.
    request_context timer_context;

    // threads and links
    WorkerThread* worker_thread;  // the upload thread; null once asked to end
    wxTimer* timer_worker;        // id -31792
    wxTimer* timer_library;       // id -31791, serves the item library
    SpeedThread* speed_thread;    // the sheet-image thread
    CURL* speed_curl;             // the easy handle handed to the SpeedThread
    KendavorApp* app;
    uint8_t prefetch_disabled;    // no background sheet downloads
    uint8_t prefetch_paused;      // set while download-and-export walks a volume's sheets
    uint8_t dark_background;      // the system shows light text on a dark background
    int32_t cpu_count;
    int32_t font_sizing;          // -1 automatic, 0 smaller, 1 normal, 2 larger, 3 largest

    // phases
    int32_t working_phase;        // a shown phase other than this one is read-only
    int32_t phase_count;          // phases of the current project
    phase_name phases[12];        // their names, in order

    // item library
    KendavorListCtrl* library_list;
    sqlite3* item_db;             // the in-memory item database
    wxConfigBase* config;         // the toolkit's global configuration object
    group_variable* group_variables;  // owned: the formula variables of one group, at most 12,
                                      // rebuilt by each collection (measure/model/group_variables.h)
    int32_t group_variable_count;
    int32_t group_variable_capacity;
    uint8_t labor_unit_first;     // the account shows labour units (inv_rate off), not rates
    item_number_generator item_num_gen;  // the account's item-number generator
    measure_item multi_ref;       // what Edit Multiple Entries showed when it opened
    multi_choice_set multi_choice;  // its precision, round-up, colour and symbol choices
    // the records of the last database import, sorted; kept for the run
    int32_t db_import_count;
    int32_t db_import_capacity;
    db_import_record* db_import_records;  // owned growable array; null when none
    char db_import_last_path[251];        // the file they came from; empty when none
    char db_import_filter_tag1[204];      // the pull-downs' filters; empty for all
    char db_import_filter_tag2[204];
    char db_import_filter_tag3[204];
    char db_import_filter_units[84];
    int64_t db_import_file_time;          // the file's modification time when read
    int32_t* db_import_rows;              // owned: the record shown in each row of the dialog's list
    int32_t db_import_row_count;
    int32_t db_import_row_capacity;

    // toolbar
    int32_t large_toolbar;        // 1 for 48-pixel tools, 0 for 32-pixel, -1 undecided
    wxBitmap* toolbar_small_bitmaps[19];  // owned: the 32-pixel tool bitmaps

    // folders (each with a trailing separator unless a program path)
    char local_projects_path[1024];  // empty: the frame is not (or no longer) usable
    char tesseract_path[1024];       // full path of the OCR engine
    char queue_path[1024];
    char cache_path[1024];
    char server_cache_path[1024];
    char tmp_zip_path[1024];
    char pdf2image_path[1024];       // full path of the PDF converter
    char running_marker[1024];       // the projects folder while the main window runs; emptied
                                     // by the close handler before it ends the modal dialogs

    // preferences and modes
    int32_t project_list_sort;       // 0..5
    int32_t date_description;        // 0..6
    int32_t document_description;    // 0..5
    int32_t download_type;
    int32_t archived_count;          // archived server projects in the last list reply
    uint8_t organizer_mode;
    uint8_t tour_mode;
    uint8_t basic_mode;              // the program runs without a server login
    uint8_t auto_number_volumes;
    uint8_t auto_insert_dash;
    uint8_t auto_separate_sheets;
    uint8_t import_ask_dpi;
    uint8_t import_strip_num;
    int32_t import_dpi;              // 300 or 400
    uint8_t startup_done;            // the main window is up
    double wheel_factor;
    uint8_t wheel_reversed;
    char file_server_path[1024];     // folder of file-server projects
    uint8_t file_server_enabled;
    uint8_t file_server_use_note;
    uint8_t file_server_updates;
    char open_file_path[1024];       // the file named on the command line
    uint8_t show_areas_count;        // item options: offer the Area Count and Length Count kinds
    uint8_t show_addend;             // item options: show the formula's addend
    uint8_t touch_mode;              // ID_Touch is on: the pen is used, Undo, Pan and Context are
                                     // on the toolbar and the drawing point sits above the pointer
    uint8_t pan_mode;                // ID_Pan is on
    uint8_t context_mode;            // ID_Context is on
    uint8_t skip_repaint_timer;      // refreshes invalidate at once instead of through timer_repaint

    // images (owned)
    wxBitmap* pdf_down_bitmap;
    wxBitmap* pdf_next_bitmap;
    wxBitmap* history_bitmap;

    // import options
    int32_t spec_min_class;          // 4 at start
    int32_t spec_max_mb;             // 32 at start
    int32_t image_pdf_limit;         // 12 at start

    // review and annotations
    int32_t review_return_to;        // 0 nothing, 1 Item Creator, 2 Item Summary
    int32_t annot_index;             // -1 at start
    uint8_t review_mode;             // the Review window is open
    uint8_t review_all;              // "Show All Measurements"
    uint8_t review_labels;           // item labels shown (quantities, items or counts)
    uint8_t review_label_items;      // labels name the items ("Show Items")
    uint8_t review_number_counts;    // "Number Counts"
    uint8_t review_label_counts;     // "Label Counts"
    uint8_t review_highlight;        // "Highlight Group"
    int32_t review_label_size;       // "Label Size: " points, 6..28

    // account
    user_list_entry* users;          // owned array
    int32_t user_count;
    int32_t account_id;              // the company account of the logged-in user; 0 none
    char company[240];               // the account's company name (at most 60 characters)
    // The title of a project being downloaded into a new project: the
    // login opens the New Project dialog for it when set.
    char pending_download_title[604];

    // current project: the project record and the local store state are
    // added with their records.
    int32_t project_kind;            // 1 server, 3 local folder, 4 file server; 0 none
    uint8_t read_only;
    uint8_t editing_copy;
    uint8_t changed;
    uint8_t last_save_partial;
    int64_t backup_time;
    changed_meas_file* changed_meas; // owned array
    int32_t changed_meas_count;
    int32_t max_volume_id;
    int32_t local_volume_count;
    volume_record* local_volumes;    // owned array
    // The current project; `project.project_id` is the project the sharing
    // verbs and the project phases act on; for a local project its path,
    // archive flag and phases.
    project_record project;
    int32_t changed_meas_capacity;
    int32_t local_volume_capacity;
    // What the checked-out project lets the user change (set at check-out).
    int32_t editable_phase;          // the phase whose measurements may be changed; 0 at check-out
    uint8_t view_only_project;       // the project's volumes and sheets cannot be changed
    uint8_t project_read_only;       // the project's measurements are for viewing only
    uint8_t phase_read_only;         // the loaded phase's measurements are shown, never written
    uint8_t turbo_edit_open;         // the Zizar Avir window is open
    uint8_t turbo_select_text;       // the whole name is selected whenever the window shows one
    // Turbo Review: the first sheet of the page shown, counted from the
    // current sheet (0, 30, 60 ...), and its automatic changes
    int32_t turbo_review_offset;
    uint8_t turbo_fix_case;          // "/UserPreferences/TurboReviewAutoChange/FixCase"
    uint8_t turbo_dash_to_space;     // ".../DashToSpace"
    uint8_t turbo_under_to_space;    // ".../UnderScoreToSpace"
    uint8_t turbo_under_to_dash;     // ".../UnderScoreToDash" (never with under_to_space)
    uint8_t turbo_remove_sort;       // ".../RemoveSort"

    // session timing
    int64_t last_input_time;         // set to now by the constructor

    // main timer
    wxTimer* timer_main;             // id -31799
    uint8_t save_failed;
    char pending_offer_text[201];
    char pending_offer_url[201];
    wxWindow* pending_offer_parent;
    uint8_t pending_first_action;
    uint8_t pending_select_sheet;
    uint8_t pending_modal_close;
    int32_t keepalive_failures;      // consecutive failed keep-alive requests
    int32_t modal_close_reason;
    int32_t modal_close_passes;
    char modal_close_text[1024];
    // The rest of the deferred actions, in the order the main timer tests
    // them (pending_modal_close, pending_select_sheet above come first,
    // pending_first_action and the offer last).
    uint8_t pending_turbo_edit;
    uint8_t pending_library_pick;
    uint8_t pending_project_options;
    uint8_t pending_project_phases;
    uint8_t pending_new_volume;
    uint8_t pending_merge_volumes;
    uint8_t pending_volume_to_project;
    uint8_t pending_download;
    uint8_t pending_arrange_sheets;
    uint8_t pending_refresh;

    // tips
    int32_t tip_count;               // 0..20
    int32_t tip_delay_ms[20];        // how long each tip is shown; 0 or less counts as 1000
    int32_t tip_next;                // the tip shown at the next tick
    uint8_t tips_active;
    wxTimer* timer_tip_fetch;        // id -31790
    wxTimer* timer_tip_images;       // id -31789
    wxTimer* timer_link_preview;     // id -31785
    char tip_url[20][101];           // each tip's image address
    char tip_path[20][1024];         // each tip's local file; empty until fetched
    char tip_image_path[1024];       // the day's single tip picture, local file; empty when none
    wxWindow* tip_button;            // the login dialog's button that shows the tips

    // input and archiving
    uint8_t input_allowed;           // 1 at start; 0 while a bulk copy runs
    uint8_t archiving;
    uint8_t archiving_cancel;
    uint8_t pause_keepalives;
    int32_t project_list_value;

    // internet project
    int64_t kdv_loaded;              // positive while an internet project is open
    int32_t kdv_volume_count;
    volume_record* kdv_volumes;      // owned array
    char kdv_file_path[1024];        // the downloaded project document; empty when none
    char* kdv_description;           // owned: the project description text
    int64_t cache_cleared;
    // the project link's description, read from its project XML
    int32_t kdv_volume_capacity;     // slots of kdv_volumes
    uint8_t kdv_sizes_known;         // every document of the link states its size
    project_record kdv_project;      // name, publisher address and identifier
    uint8_t kdv_limited;             // preview mode
    uint8_t kdv_no_measure;          // measuring is not offered
    char kdv_min_version[10];        // the lowest program version that may show the link
    char kdv_load_file[2048];        // address of the document to open first
    int32_t kdv_load_page;           // its page, from 1
    char kdv_search_term[120];       // text to find in it
    char kdv_bid_date[204];
    char kdv_bid_time[9];
    char kdv_bid_zone[6];
    char kdv_cache_prefix[201];      // the speed-image service's cache prefix
    char kdv_speed_script[201];      // the speed-image service's address
    char kdv_speed_kdvurl[2048];     // the project-XML address told to that service
    // the open dispatcher: a document or link is open, and the link file
    // was fetched by the program (only such a copy is deleted on unload;
    // a link file the user opened is the user's)
    uint8_t document_opened;
    uint8_t kdv_link_fetched;

    // project list
    int32_t project_count;
    project_record* project_list;    // owned array of project_count
    int32_t project_list_capacity;
    // `project_kind` (current project) is the kind every module tests;
    // `project.kind` is kept equal to it by whoever opens or closes a
    // project.
    project_record kdv_server_project;   // the server project matched to the open internet project; kind 0 when none
    project_ref selected_project;    // the project the list selects when it next fills; kind 0 none

    // file caches: the memory store of limited-mode projects, oldest entry
    // first (the disk store lives in cache_path; cache_cleared is the time
    // it was last emptied)
    cache_entry* mem_cache;          // owned growable array; null until the first store
    int32_t mem_cache_capacity;      // slots allocated
    int32_t mem_cache_count;         // entries in use
    int32_t mem_cache_bytes;         // sum of the entries' sizes
    cache_temp_file* mem_cache_temps;  // owned: the files handed out by memory hits
    int32_t mem_cache_temp_capacity;
    int32_t mem_cache_temp_count;

    // Item Summary: the rows of the list, rebuilt by each build and freed
    // when the dialog closes
    summary_row* summary_rows;       // owned growable array
    int32_t summary_row_count;
    int32_t summary_row_capacity;
    // the dialog's choices that steer each build (combine-by and the two
    // zero filters start over at every opening; the rest are kept)
    int32_t summary_combine_by;      // 0 the full list, 1..5 combine like items
    int32_t summary_sort_by;         // 0 visiting order, 1..5 the sort keys
    uint8_t summary_zeros_first;     // zero quantities first (full list)
    uint8_t summary_zero_prod_first; // items without a production rate first (full list)
    uint8_t summary_show_phase;      // the list's optional columns
    uint8_t summary_show_location;
    uint8_t summary_show_work_type;
    uint8_t summary_use_generic;     // generic descriptions in place of the items' own

    // the server's question (the question dialog)
    char question_id[11];            // id of the open question; emptied when answered
    char question_urls[4][2048];     // web address of each answer option; empty when none

    // opening after a load (command line, project links, imports)
    uint8_t show_projects_after_load;  // run the document center after the next load
    uint8_t recovered_after_unclosed;  // the local project checked out had been left open by
                                       // a session that ended without closing it: the first
                                       // sheet shown of it says its measurements were recovered
    char goto_url[2048];             // a project link's document to show
    char goto_search_term[256];      // text to search in it
    int32_t goto_page;               // its page, from 1
    uint8_t goto_pending;            // the go-to is still to be done

    // measuring engine: the ruler, as the overlay painter reads it
    double ruler_angle;              // radians, within +-0.8377056806558; 0 unturned

    // annotations: the link preview drawn last by the canvas paint
    wxImage* link_preview_image;     // owned; null when none
    int32_t link_preview_x;          // physical pixels
    int32_t link_preview_y;
    int32_t link_preview_w;
    int32_t link_preview_h;
    uint8_t link_preview_armed;      // the preview timer runs
    int32_t link_preview_pending;    // store index whose preview is pending or shown; -1 none
    int32_t link_preview_last;       // store index last previewed; -1 none
    int32_t link_status_index;       // store index whose link text the status bar shows; -1 none
    int32_t link_preview_anchor_x;   // the pointer when the preview was asked for
    int32_t link_preview_anchor_y;
    jump_back_entry* jump_back;      // owned: the jump-back history, newest last
    int32_t jump_back_depth;
    int32_t jump_back_capacity;
    uint8_t annot_add_link;          // the annotation window's "Add Link"
    uint8_t annot_auto_repeat;       // the annotation window's "Auto-Repeat"

    // window set-up at start-up
    int32_t project_info_width;      // DLG_SelectSheet's project information, less 1

    // canvas input and measuring
    uint8_t canvas_input_off;        // the canvas ignores mouse events
    uint8_t link_hover_off;          // no status text for a link under the pointer
    uint8_t magnify_count;           // the place-point zoom also serves the Count tool
    uint8_t measuring_disabled;      // measuring is disabled for the document
    char custom_units[14][84];       // the account's unit labels, slot order of the standard names; "" none

    // the account's options and phase lists, as read=specialty_options and
    // read=account_phases gave them (magnify_count, show_areas_count,
    // show_addend and the file-server fields are above)
    uint8_t zad_rotate;              // apply rotation in archives
    uint8_t mixed_measurements;      // measurements of different kinds in one group
    uint8_t hide_areas_count;        // the opposite of show_areas_count
    uint8_t show_var_name;           // variable names shown in item descriptions
    uint8_t hide_addend;             // the opposite of show_addend
    uint8_t no_kdi;                  // imported sheets are not made KDI images
    int32_t plan_format;             // 0 images, 1 image inside PDF, 2 the PDF itself
    int32_t max_phases;              // phases a project may have, 3..12 (0 in basic mode)
    int32_t standard_phase_count;
    phase_name standard_phases[12];  // the account's standard phase list
    uint8_t standard_phases_changed;
    int32_t custom_phase_count;
    phase_name custom_phases[24];    // the account's custom phase list
    uint8_t custom_phases_changed;
    uint8_t project_phases_changed;  // `phases` of the current project changed in the dialog

    // PDF text search
    char find_last_text[120];        // the last search text
    uint8_t find_window_open;        // the Find window is open
    char pdf_password[128];          // the open PDF's password as the user typed it; "" none

    // Auto-Type: the options of its window, the orientation (quarter turns
    // clockwise that make a region read upright) and fill level (0 none,
    // 1 or 2 stroke closing) of each region for the whole run, the reference
    // margin and one result per sheet (auto_insert_dash is with the
    // preferences above)
    autotype_result* autotype_results;  // owned array of autotype_result_count
    int32_t autotype_result_count;
    int32_t num_orientation;         // 0..3
    int32_t desc_orientation;        // 0..3
    int32_t num_fill_level;          // 0..2
    int32_t desc_fill_level;         // 0..2
    uint8_t autotype_fill_num;       // ID_fill_num
    uint8_t autotype_fill_desc;      // ID_fill_desc
    uint8_t autotype_fix_case;       // ID_fix_case
    uint8_t autotype_narrow;         // ID_narrow
    uint8_t autotype_phantom_spaces; // ID_phantom_spaces
    uint8_t autotype_italic_num;     // ID_italic_num
    uint8_t autotype_italic_desc;    // ID_italic_desc
    uint8_t autotype_skip_desc;      // ID_skip_desc
    uint8_t autotype_auto_adjust;    // ID_auto_adjust: regions follow each sheet's margin
    double num_scale;                // reduction of the number region; 0 counts as 1.0
    double desc_scale;               // the same for the description region
    double reference_margin[2];      // (right, bottom) margin in inches of the sheet the
                                     // regions were drawn on
    uint8_t autotype_move_both;      // auto-adjust moves both regions together
    uint8_t autotype_desc_selected;  // the region selector names the description region
    int32_t autotype_stage;          // region drawing: 0 idle, 1 waiting for the number
                                     // rectangle, 2 for the name rectangle, 3 both drawn
    uint8_t autotype_orientation_chosen; // orientations set by hand; detection keeps them
    uint8_t autotype_redetect;       // detect again on the next page fill
    double autotype_num_carry[2];    // offset (x, y, inches) added to every new row's regions
    double autotype_desc_carry[2];

    // review, scope and tour viewer links of the current project
    uint8_t review_on;
    uint8_t scope_on;
    uint8_t tour_on;
    char review_code[41];            // 40 characters or empty
    char scope_code[41];
    char tour_code[41];

    // arranging sheets and volumes
    int32_t arrange_volume_index;    // index in tmp_volumes of the volume listed in pending_sheets
    char separate_key[13];           // leading characters of the first selected sheet's name, upper case

    // sheet files: the internet documents downloaded for their page lists,
    // and the download dialog's choices
    fetched_document* fetched_documents;  // owned growable array
    int32_t fetched_document_count;
    int32_t fetched_document_capacity;
    uint8_t download_subfolders;     // 1: sub-folders per volume ("/"), 0: names joined by " - "
    uint8_t download_preserve_sort;  // prefix sheet names with their position
    char download_folder[1024];      // target folder of downloads, with a trailing separator
    char download_failure[256];      // why the last download file could not be stored, in
                                     // words for the user; "" when it was, or no cause is known

    // sheet loading and volume switching
    uint8_t kdv_pdf_expanded;        // the internet project's multi-page PDF sheets were made
                                     // volumes of their own; cleared when the project unloads

    // count symbols: the chooser's list while it is open and what it was
    // opened for (a library entry of Create Item takes its choice in
    // create_item, Edit Multiple Entries in multi_choice), and the
    // designer's drawing, kept for the run
    symbol_choice* symbol_choices;   // owned growable array; empty while the chooser is closed
    int32_t symbol_choice_count;
    int32_t symbol_choice_capacity;
    int32_t symbol_select_caller;    // symbol_select_caller of the open chooser
    symbol_design_state symbol_design;

    // the annotation window: open (shown again after the symbol chooser)
    uint8_t annotation_window_open;

    // the sheet context menu
    uint8_t show_formulas;           // the menu's information lines show item formulas; off at
                                     // start-up, not saved
    char* context_copy_text;         // owned UTF-8: the information lines of the last measurement
                                     // or legend menu, for "[Copy]"; null once copied

    // item creation: the Item Creator's raw totals of the current group,
    // and the Create Item dialog's working item, mode and labour display
    raw_used raw_totals;             // refilled by every Item Creator refresh
    measure_item create_item;        // the one item Create Item and its sub-dialogs edit
    int32_t create_item_mode;        // 1 new item, 2 edit item, 3 own library entries,
                                     // 4 shared library entry
    int32_t create_item_raw_kind;    // raw kind 1..5 an Item Creator create button chose
    int32_t create_entry_source_id;  // the library entry opened in modes 3 and 4; -1 for
    int32_t create_entry_id;         // new entries
    int32_t create_entry_alias_rowid;
    int32_t create_item_symbol_source; // the library whose symbols create_item.symbol_id
                                       // counts in: the item's own, or 0 (the own library)
                                       // once the chooser picked one for it
    uint8_t labor_minutes;           // the labour rows show minutes, not hours
    double library_labor;            // a shared global entry's own labour unit, hours
    double company_labor;            // the company's labour unit of its item number; 0 none
    uint8_t hides_listed_to_hide;    // DLG_ShowHidden offers entries to hide (else hidden
                                     // entries to un-hide)

    // the document center: its filter, the cached status list, the row
    // beside the selection, the status dialog's common status, the show/hide
    // dialog's copy of the list it was built from, and a whole-project copy
    // that waits for the document center to close
    char project_filter[84];         // UTF-8; empty = no filter
    char* status_list_cache;         // owned: the last project-status-list reply; null none
    int32_t status_list_length;
    int64_t status_list_time;        // seconds since 1970 when it was fetched
    project_ref neighbour_project;   // the row after the selection, else the one before it
    int32_t common_status_index;     // -2 none looked at, -1 differing, else the shared id
    char* hide_status_reply;         // owned: the reply DLG_ProjectHide was built from
    int32_t hide_status_length;
    int32_t pending_copy;            // 0 none, 1 export, 2 server to local, 3 server to file
                                     // server, 4 local or file server to server
    int32_t pending_copy_index;      // its entry in project_list
    uint8_t archive_move;            // the export of pending_copy 1 deletes the server project
    // the new-project request: how DLG_NewProject was opened (1 standard,
    // 2 for a download, 3 for adding volumes) and what its caller fills in
    int32_t new_project_mode;
    char new_project_title[604];
    char new_project_bid_date[11];
    char new_project_bid_time[9];
    char new_project_bid_zone[6];
    char new_project_publisher_url[484];
    char new_project_publisher_id[124];

    // the library window: its rows, icons and filters, its three options,
    // and the line width Pick One holds while it asks
    library_list_row* lib_rows;      // owned; rebuilt by every fill
    int32_t lib_row_count;
    wxImageList* lib_image_list;     // owned: the rows' icons, 15 x 15
    int32_t lib_image_count;
    uint8_t lib_filling;             // 1 while the list is being filled
    char lib_filter_text[84];        // UTF-8
    tag_choice* tag_choices;         // owned: the offered values of all levels
    int32_t tag_choice_count;
    int32_t tag_choice_capacity;
    tag_chosen_list tag_chosen[3];   // per level 1..3
    // the tag value chooser and Edit Tags
    int32_t tag_add_level;           // the level the chooser shows, 1..3
    tag_choice* tag_add_rows;        // owned: the chooser's rows, the offered values of that level
    int32_t tag_add_row_count;
    int32_t tag_add_row_capacity;
    uint8_t edit_tags_for_copies;    // Edit Tags was opened to copy entries under new tags
    uint8_t lib_apply_color;
    uint8_t lib_apply_symbol;
    uint8_t lib_auto_close;
    double lib_pending_line_width;
    char lib_pending_line_width_var[112];

    // the rest: the state of the other modules, added with them.
};

// The window record. The Peek window holds a second one of its own.
struct print_info;
// The sheet and phase of one row of a sheet list; phase -1: the current one.
struct sheet_phase_row {
    int32_t sheet;
    int32_t phase;
};

struct frame_info {
    // windows
    wxFrame* window;                 // the owning frame
    wxWindow* canvas;
    wxFrame* peek;
    wxFrame* main_frame;

    // display, in device pixels
    int32_t display_width;
    int32_t display_height;
    int32_t display_real_width;      // widest mode when scaled by 200 %, else the client area
    int32_t display_real_height;
    int32_t display_dpi;             // 92 when the system reports none

    // toolbar
    wxToolBarBase* toolbar;
    uint8_t toolbar_hold;            // leave the tool states alone while set
    wxToolBarToolBase* item_creator_tool;
    wxToolBarToolBase* item_summary_tool;
    wxToolBarToolBase* touch_tool;
    wxToolBarToolBase* undo_tool;
    wxToolBarToolBase* pan_tool;
    wxToolBarToolBase* context_tool;

    // loaded volume
    int32_t volume_id;               // -1 when none
    char volume_name[400];
    char volume_file_base[1024];
    char volume_doc_path[1024];      // local path of its document

    // loaded sheets
    int32_t sheet_ct;
    uint8_t volume_pdf;              // one PDF shown page by page
    uint8_t multi_page;              // that PDF's pages were listed now and are several:
                                     // the sheet chooser comes back to choose one
    uint8_t volume_new_file;
    sheet_record* sheets;            // owned array of sheet_ct
    int32_t volume_index;            // position in tmp_volumes

    // repaint and wheel
    wxTimer* timer_repaint;          // id -31798
    int32_t update_left;             // pending update rectangle, physical pixels:
    int32_t update_top;              // left and top edges,
    int32_t update_right;            // width
    int32_t update_bottom;           // and height
    uint8_t update_rect_pending;
    int32_t wheel_pending;
    wxTimer* timer_wheel;            // id -31797
    wxTimer* timer_caret;            // id -31784
    wxTimer* timer_sheet_work;       // id -31796
    uint8_t repaint_pending;
    int64_t last_regen_time;         // whole seconds since 1970 of the last view regeneration
    uint8_t no_busy_cursor;          // regeneration shows no busy cursor

    // volume table
    int32_t last_volume_id;          // -1 at start and after an unload
    volume_record* tmp_volumes;      // owned array of tmp_volume_ct
    int32_t tmp_volume_ct;
    sheet_record* pending_sheets;    // owned array of pending_sheet_ct
    int32_t pending_sheet_ct;
    int32_t pending_volume_id;       // the volume pending_sheets was loaded for

    // the rest: added by the modules that own them.
    char* pdf_words;                 // owned: the words file of the shown PDF, or null
    int32_t pdf_words_len;
    uint8_t ruler_shown;             // the ruler overlay is shown

    // canvas mouse and cursor
    uint8_t busy;                    // the hourglass cursor is shown
    uint8_t measuring_cursor;        // the cross cursor is shown over the canvas
    uint8_t hover;                   // the hand cursor: something clickable under the pointer
    int32_t wheel_x;                 // last wheel position, physical pixels
    int32_t wheel_y;
    int64_t wheel_tick;              // steady milliseconds of the last accepted wheel step
    uint8_t sharp_owed;              // a quick frame of a wheel burst is shown or asked; the sharp
                                     // one follows when the wheel rests or other input comes
    uint8_t annot_cursor;            // the annotation drawing cursor is shown over the canvas

    // ruler (window pixels relative to the image origin on the canvas)
    int32_t ruler_size;              // nominal band size: 22, 32 or 44 by the window width
    int32_t ruler_label_room;        // widest label drawn so far plus 6; 1 after switching
    int32_t ruler_point_x;           // where the ruler follows the pointer
    int32_t ruler_point_y;
    int32_t ruler_anchor_x;          // the fixed point while Ctrl turns the ruler; -1, -1 none
    int32_t ruler_anchor_y;
    // PDF text search
    uint8_t sheet_pdf;               // the shown plan sheet is a PDF page
    int32_t find_total_hits;         // hits in the whole text
    int32_t find_start_page;         // the page from which the page to show is looked for
    int32_t find_prior_page;         // the last page before the start page with hits; 0 none
    int32_t find_last_hit_page;      // the page of the last hit
    int32_t find_last_on_page;       // the number of the last hit on the page shown

    // printing
    print_info* print_ctx;           // owned: the print context while a print dialog is open
    char print_sheet_filter[41];     // the print-sheets list's filter; empty for none
    uint8_t print_sheet_filter_meas; // the print-sheets list shows only sheets with measurements
    sheet_phase_row* print_row_map;  // owned: (sheet, phase) of each print-sheets row; null for one phase
    int32_t print_row_count;
    uint8_t busy_cursor_on;          // the hourglass is shown for a long operation
    // sheet chooser: the volume and sheet lists of the Select Sheet dialog
    // (and of the Peek window's chooser, on the Peek window's record)
    int32_t list_volume_id;          // the volume whose row a volume list selects; -1 none
    sheet_record* listed_sheets;     // owned: the listed volume's sheet table
    int32_t listed_sheet_ct;
    sheet_list_row* sheet_rows;      // owned: one entry per sheet row; null unless several phases
    int32_t sheet_row_ct;
    int32_t sheets_listed_total;     // sheets of the volume last listed; 0 when none
    char sheet_filter[41];           // UTF-8, at most 40 bytes; empty: every sheet
    uint8_t with_meas_only;          // list only sheets with marks
};
