// Journalled deletes and renames of project folder files.
#include "projects/folder_changes.h"

#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/records/volume_records.h"
#include "projects/exchanged_cycles.h"
#include "projects/member_name.h"
#include "projects/project_xml_write.h"
#include "volume/zad_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

const char* const FOLDER_CHANGES_FILE = "project.renames";

namespace {

// The name a renamed file has between the two passes.
const char* const ASIDE_SUFFIX = "weird";

// The record's stages. In the first plan every renamed file goes aside and
// then to its new name (800 renames when 400 sheets are renumbered); a
// record of it is still finished as it was planned. The second plan moves
// only one file of each cycle aside and moves the others straight to
// their new names, one after the other; it is used whenever the renames
// form cycles and chains, as renumbering always makes them. The third plan
// is the second with the cycles whose files differ in size turned by
// exchanging names, which sets no file aside: the record gives the size of
// each of their files, by which an interrupted cycle is found again.
enum {
    EVERY_FILE_ASIDE = 1,   // deletes, every renamed file aside
    EVERY_FILE_TO_NEW = 2,  // every file from aside to its new name
    ONE_PER_CYCLE_ASIDE = 3, // deletes, one file of each cycle aside
    CYCLES_AND_CHAINS = 4,  // the cycles and chains moved round
    SIZED_ASIDE = 5,        // as 3, for the cycles not exchanged
    SIZED_ROUND = 6,        // as 4, the other cycles by exchanges
};

bool first_stage(int stage)
{
    return stage == EVERY_FILE_ASIDE || stage == ONE_PER_CYCLE_ASIDE || stage == SIZED_ASIDE;
}

// The sizes of the files of the exchanged cycles, by name; ABSENT for a
// name with no file (a cycle broken by it), which the record writes "-".
using file_sizes = std::unordered_map<std::string, long long>;
const long long ABSENT = -2;
const long long UNKNOWN = -1;

std::string in_folder(const char* folder, const std::string& name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

bool exists(const std::string& path)
{
    return util_file_size(path.c_str()) >= 0;
}

// The SHA-1 of the folder's project.xml, empty when it cannot be read.
std::string project_xml_sha1(const char* folder)
{
    char digest[41] = "";
    util_sha1_file_hex(in_folder(folder, "project.xml").c_str(), digest);
    return digest;
}

// The record: its stage, the SHA-1 of the project.xml it belongs to (that
// file names the files as they are once the changes are done) and the
// changes. Written whole or not at all.
int write_record(const char* folder, int stage, const std::string& owner,
                 const std::vector<folder_change>& changes, const file_sizes& sizes = {},
                 bool sweep = true)
{
    std::string text = "stage " + std::to_string(stage) + "\n";
    if (!owner.empty())
        text += "belongs\t" + owner + "\n";
    for (const folder_change& change : changes) {
        if (change.to.empty()) {
            text += "delete\t" + change.from + "\n";
            continue;
        }
        text += "rename\t" + change.from + "\t" + change.to;
        auto size = sizes.find(change.from);
        if (size != sizes.end())
            text += "\t" + (size->second == ABSENT ? std::string("-") : std::to_string(size->second));
        text += "\n";
    }
    std::string path = in_folder(folder, FOLDER_CHANGES_FILE);
    if (!util_write_file_whole(path.c_str(), text.data(), text.size(), 0666, sweep ? 0 : 1))
        return 0;
    util_sync_folder_of(path.c_str());
    return 1;
}

// Moves a record of the cycle plan on from its first stage to the second by
// rewriting the one figure of its first line in place ("stage 3" becomes
// "stage 4"): a single byte is written whole or not at all, and the files
// set aside are flushed to the folder before it, so that the new stage
// never reaches the disk ahead of them. A record rewritten whole would cost
// a new file, its flush, a rename and a second flush of the folder.
int mark_second_stage(const char* folder, int second_stage)
{
    const std::string path = in_folder(folder, FOLDER_CHANGES_FILE);
    if (!util_sync_folder_of(path.c_str()))
        return 0;
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    const char figure = (char)('0' + second_stage);
    const bool ok = pwrite(fd, &figure, 1, (off_t)strlen("stage ")) == 1 && fdatasync(fd) == 0;
    return close(fd) == 0 && ok ? 1 : 0;
}

// The folder opened for the steps of one pass, which then name its files
// alone; -1 when it cannot be opened.
int open_folder(const char* folder)
{
    return open(*folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Deletes and the first rename pass; each step is skipped when already done
// (the file to move is gone or its aside name taken). The delete or rename
// itself tells which: no stat() of its own before it.
int first_pass(const char* folder, const std::vector<folder_change>& changes)
{
    int at = open_folder(folder);
    if (at < 0)
        return 0;
    int ok = 1;
    for (const folder_change& change : changes) {
        const char* from = change.from.c_str();
        if (change.to.empty()) {
            if (!util_unlink_at(at, from) && errno != ENOENT)
                ok = 0;
        } else if (!util_rename_new_at(at, (change.from + ASIDE_SUFFIX).c_str(), from) &&
                   errno != ENOENT && errno != EEXIST) {
            ok = 0;
        }
    }
    close(at);
    return ok;
}

// The second rename pass; a step whose aside file is gone is already done,
// while a taken new name is a failure.
int second_pass(const char* folder, const std::vector<folder_change>& changes)
{
    int at = open_folder(folder);
    if (at < 0)
        return 0;
    int ok = 1;
    for (const folder_change& change : changes) {
        if (change.to.empty())
            continue;
        std::string aside = change.from + ASIDE_SUFFIX;
        if (!util_rename_new_at(at, change.to.c_str(), aside.c_str()) && errno != ENOENT)
            ok = 0;
    }
    close(at);
    return ok;
}

// The renames of a change list as groups that can each be carried out by
// moving one name's file after another's.
struct rename_plan {
    // Names that pass their files round: cycle[i]'s file goes to cycle[i + 1]
    // and the last one's to cycle[0]. The last goes aside first.
    std::vector<std::vector<std::string>> cycles;
    // Names whose files move one place down a line ending in a name that is
    // free (new, or deleted first): chain[i + 1]'s file goes to chain[i].
    std::vector<std::vector<std::string>> chains;
    // Cycles as above, turned by exchanges.
    std::vector<exchanged_cycle> exchanged;
    // The sizes the record keeps for the exchanged and the broken cycles.
    file_sizes sizes;
};

// The chains a cycle falls into where names of it have no file: each such
// name is free and takes the file of the name before it, and so on back to
// the name after the previous one without a file, which is left free.
void add_broken_cycle(const std::vector<std::string>& cycle, const std::vector<long long>& sizes,
                      rename_plan* plan)
{
    const size_t k = cycle.size();
    for (size_t free_name = 0; free_name < k; free_name++) {
        if (sizes[free_name] != ABSENT)
            continue;
        std::vector<std::string> chain = {cycle[free_name]};
        for (size_t i = (free_name + k - 1) % k; sizes[i] != ABSENT; i = (i + k - 1) % k)
            chain.push_back(cycle[i]);
        plan->chains.push_back(std::move(chain));
    }
}

// Sorts the cycles by the sizes `size_of` gives their files: those it
// tells apart go to plan->exchanged, those with a name without a file
// become chains, the others stay in plan->cycles (each keeping its order),
// and plan->sizes keeps the sizes of the first two kinds.
template <typename SizeOf> void plan_exchanges(rename_plan* plan, SizeOf size_of)
{
    std::vector<std::vector<std::string>> kept;
    for (std::vector<std::string>& cycle : plan->cycles) {
        exchanged_cycle sized;
        bool broken = false;
        for (const std::string& name : cycle) {
            sized.sizes.push_back(size_of(name));
            broken = broken || sized.sizes.back() == ABSENT;
        }
        if (!broken && !cycle_sizes_tell_files_apart(sized.sizes)) {
            kept.push_back(std::move(cycle));
            continue;
        }
        for (size_t i = 0; i < cycle.size(); i++)
            plan->sizes[cycle[i]] = sized.sizes[i];
        if (broken) {
            add_broken_cycle(cycle, sized.sizes, plan);
            continue;
        }
        sized.names = std::move(cycle);
        plan->exchanged.push_back(std::move(sized));
    }
    plan->cycles = std::move(kept);
}

// Groups the renames of `changes` into cycles and chains, in an order
// fixed by the list, so that the record's reader finds the same groups.
// False when they are not such groups (a name moved twice, two files moved
// to one name, a file both deleted and moved, a name moved to itself).
bool plan_renames(const std::vector<folder_change>& changes, rename_plan* plan)
{
    // Keys point into `changes`, which outlives the maps.
    std::unordered_map<std::string_view, std::string_view> to_of, from_of;
    std::unordered_set<std::string_view> deleted, placed;
    to_of.reserve(changes.size());
    from_of.reserve(changes.size());
    placed.reserve(changes.size());
    for (const folder_change& change : changes) {
        if (change.to.empty()) {
            deleted.insert(change.from);
            continue;
        }
        if (change.from == change.to || !to_of.emplace(change.from, change.to).second ||
            !from_of.emplace(change.to, change.from).second)
            return false;
    }
    for (std::string_view name : deleted)
        if (to_of.count(name))
            return false;
    // A chain starts at a new name that no file leaves and runs back
    // through the files that make room for each other.
    for (const folder_change& change : changes) {
        if (change.to.empty() || to_of.count(change.to))
            continue;
        std::vector<std::string> chain = {change.to};
        for (auto in = from_of.find(change.to); in != from_of.end(); in = from_of.find(in->second)) {
            chain.emplace_back(in->second);
            placed.insert(in->second);
        }
        plan->chains.push_back(std::move(chain));
    }
    for (const folder_change& change : changes) {
        if (change.to.empty() || placed.count(change.from))
            continue;
        std::vector<std::string> cycle = {change.from};
        placed.insert(change.from);
        for (std::string_view next = change.to; next != change.from;) {
            auto out = to_of.find(next);
            if (out == to_of.end() || !placed.insert(next).second)
                return false;
            cycle.emplace_back(next);
            next = out->second;
        }
        plan->cycles.push_back(std::move(cycle));
    }
    return true;
}

// True when `name` exists in the folder open on `at`.
bool exists_at(int at, const std::string& name)
{
    struct stat info;
    return fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Deletes and one file of each cycle aside; each step is skipped when
// already done, as in first_pass. *as_planned tells whether every cycle's
// file went aside here and now, so that the second pass knows where each
// cycle and chain stands without looking.
int cycles_first_pass(const char* folder, const std::vector<folder_change>& changes, const rename_plan& plan,
                      bool* as_planned)
{
    *as_planned = false;
    int at = open_folder(folder);
    if (at < 0)
        return 0;
    int ok = 1;
    bool all_moved = true;
    for (const folder_change& change : changes)
        if (change.to.empty() && !util_unlink_at(at, change.from.c_str()) && errno != ENOENT)
            ok = 0;
    for (const std::vector<std::string>& cycle : plan.cycles) {
        const std::string& last = cycle.back();
        if (util_rename_new_at(at, (last + ASIDE_SUFFIX).c_str(), last.c_str()))
            continue;
        all_moved = false;
        if (errno != ENOENT && errno != EEXIST)
            ok = 0;
    }
    close(at);
    *as_planned = ok && all_moved;
    return ok;
}

// Moves the files of one cycle round from wherever a crash left them
// (`fresh`: from just after its first file went aside): the aside file
// gone means the cycle is done; else the free name is the last one whose
// file has moved on, and the files before it follow. Each move refuses to
// replace a file, so a folder that is not as supposed stops it.
int finish_cycle(int at, const std::vector<std::string>& cycle, bool fresh)
{
    const std::string aside = cycle.back() + ASIDE_SUFFIX;
    if (!fresh && !exists_at(at, aside))
        return 1;
    int free_name = (int)cycle.size() - 1;
    while (!fresh && free_name >= 0 && exists_at(at, cycle[(size_t)free_name]))
        free_name--;
    if (free_name < 0)
        return 0;
    for (; free_name > 0; free_name--)
        if (!util_rename_new_at(at, cycle[(size_t)free_name].c_str(), cycle[(size_t)free_name - 1].c_str()))
            return 0;
    return util_rename_new_at(at, cycle[0].c_str(), aside.c_str());
}

// Moves the files of one chain down from wherever a crash left them
// (`fresh`: from its start): the first free name is where the next file
// goes; the last name free means the chain is done.
int finish_chain(int at, const std::vector<std::string>& chain, bool fresh)
{
    size_t free_name = 0;
    while (!fresh && free_name < chain.size() && exists_at(at, chain[free_name]))
        free_name++;
    if (free_name == chain.size())
        return 0;
    for (; free_name + 1 < chain.size(); free_name++)
        if (!util_rename_new_at(at, chain[free_name].c_str(), chain[free_name + 1].c_str()))
            return 0;
    return 1;
}

// `fresh` tells that the cycles and chains set aside were all set aside
// just now; `exchanges_fresh` that no exchanged cycle has been touched.
int cycles_second_pass(const char* folder, const rename_plan& plan, bool fresh,
                       bool exchanges_fresh = false)
{
    int at = open_folder(folder);
    if (at < 0)
        return 0;
    int ok = 1;
    for (const std::vector<std::string>& cycle : plan.cycles)
        if (!finish_cycle(at, cycle, fresh))
            ok = 0;
    for (const std::vector<std::string>& chain : plan.chains)
        if (!finish_chain(at, chain, fresh))
            ok = 0;
    for (const exchanged_cycle& cycle : plan.exchanged)
        if (!turn_exchanged_cycle(at, cycle, exchanges_fresh, ASIDE_SUFFIX))
            ok = 0;
    close(at);
    return ok;
}

// The second and third plans from their first stage on. When the first
// pass has nothing to do (no deletes, every cycle exchanged) the record
// keeps its first stage, which costs no flush: its project.xml stays in
// place while the record is there, and every step of the second pass can
// be taken again. Only when a step fails, so that the record stays and
// another save may write project.xml, is the second stage marked.
int finish_rounds(const char* folder, int stage, const std::vector<folder_change>& changes,
                  const rename_plan& plan, bool fresh_run)
{
    const int second = stage == ONE_PER_CYCLE_ASIDE || stage == CYCLES_AND_CHAINS ? CYCLES_AND_CHAINS
                                                                                   : SIZED_ROUND;
    bool deletes = false;
    for (const folder_change& change : changes)
        deletes = deletes || change.to.empty();
    const bool first_pass = (stage == ONE_PER_CYCLE_ASIDE || stage == SIZED_ASIDE) &&
                            (deletes || !plan.cycles.empty() || second == CYCLES_AND_CHAINS);
    bool fresh = false;
    if (first_pass) {
        if (!cycles_first_pass(folder, changes, plan, &fresh))
            return 0;
        // From here on a cycle's aside file tells where it stands; the
        // record must say that no cycle is still to be set aside.
        if (!mark_second_stage(folder, second))
            return 0;
    } else if (stage == SIZED_ASIDE) {
        fresh = fresh_run;
    }
    if (!cycles_second_pass(folder, plan, fresh, fresh_run)) {
        if (stage == SIZED_ASIDE && !first_pass)
            mark_second_stage(folder, second);
        return 0;
    }
    return 1;
}

// Carries out a record from its stage on; 1 when every change is done and
// the record is gone. `planned` is the changes' plan when the caller has
// just made it and nothing is done yet (null: made here from the record
// and its `sizes`).
int finish(const char* folder, int stage, const std::string& owner,
           const std::vector<folder_change>& changes, const rename_plan* planned = nullptr,
           const file_sizes& sizes = {})
{
    if (stage == EVERY_FILE_ASIDE || stage == EVERY_FILE_TO_NEW) {
        if (stage == EVERY_FILE_ASIDE) {
            if (!first_pass(folder, changes))
                return 0;
            if (!write_record(folder, EVERY_FILE_TO_NEW, owner, changes))
                return 0;
        }
        if (!second_pass(folder, changes))
            return 0;
    } else {
        rename_plan made;
        if (!planned) {
            if (!plan_renames(changes, &made))
                return 0;
            plan_exchanges(&made, [&sizes](const std::string& name) {
                auto found = sizes.find(name);
                return found == sizes.end() ? UNKNOWN : found->second;
            });
        }
        if (!finish_rounds(folder, stage, changes, planned ? *planned : made, planned != nullptr))
            return 0;
    }
    util_sync_folder_of(in_folder(folder, FOLDER_CHANGES_FILE).c_str());
    util_unlink(in_folder(folder, FOLDER_CHANGES_FILE).c_str());
    return 1;
}

// A size as the record writes it: 1 to 18 digits.
bool decimal(const std::string& text)
{
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool plain(const std::string& name)
{
    return volume_zad__member_path_safe(name.c_str()) &&
           volume_zad__member_path_safe((name + ASIDE_SUFFIX).c_str());
}

// Gives the sheets back the names they have on disk after the changes
// could not be recorded: nothing was touched, so project.xml written later
// from these records must name the files as they are.
void restore_names(const std::vector<folder_change>& changes, int volume_count,
                   volume_record* volumes)
{
    std::map<std::string, std::string> before;
    for (const folder_change& change : changes)
        if (!change.to.empty())
            before[change.to] = change.from;
    for (int i = 0; volumes && i < volume_count; i++) {
        volume_record& volume = volumes[i];
        for (int j = 0; volume.sheets && j < volume.sheet_count; j++) {
            sheet_record& sheet = volume.sheets[j];
            auto found = before.find(sheet.file_name);
            if (found != before.end())
                util_strncpy(sheet.file_name, found->second.c_str(), sizeof sheet.file_name);
        }
    }
}

} // namespace

int volume_zad__change_folder_files(const char* folder, const std::vector<folder_change>& changes,
                                    const project_record* project, int volume_count,
                                    volume_record* volumes, int sweep)
{
    for (const folder_change& change : changes)
        if (!plain(change.from) || (!change.to.empty() && !plain(change.to)))
            return 0;
    if (!project)
        return 0;
    // A record left by an earlier change that could not finish is finished
    // first: the new one takes its place.
    if (!volume_zad__finish_folder_changes(folder, nullptr)) {
        restore_names(changes, volume_count, volumes);
        return 0;
    }
    std::string xml = volume_zad__make_project_xml(project, 0, 0, volume_count, volumes, 0);
    if (changes.empty())
        return volume_zad__write_project_xml_text(folder, xml, sweep ? 0 : 1);
    // The record names the project.xml it belongs to, so that a record whose
    // project.xml never got written (a full disk, a crash in between) is
    // told apart and dropped: no file is touched before project.xml is in
    // place.
    char owner[41] = "";
    util_sha1_hex(xml.data(), (uint32_t)xml.size(), owner);
    rename_plan plan;
    int stage = EVERY_FILE_ASIDE;
    if (plan_renames(changes, &plan)) {
        // Only the cycles' files are looked at: their sizes decide which
        // cycles are exchanged, and the record keeps them.
        int at = open_folder(folder);
        plan_exchanges(&plan, [at](const std::string& name) {
            struct stat info;
            if (at < 0)
                return UNKNOWN;
            if (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT ? ABSENT : UNKNOWN;
            return S_ISREG(info.st_mode) ? (long long)info.st_size : UNKNOWN;
        });
        if (at >= 0)
            close(at);
        stage = plan.sizes.empty() ? ONE_PER_CYCLE_ASIDE : SIZED_ASIDE;
    }
    if (!owner[0] || !write_record(folder, stage, owner, changes, plan.sizes, sweep != 0)) {
        restore_names(changes, volume_count, volumes);
        return 0;
    }
    // The record's writing has just cleared the folder of stale temporaries
    // (or the caller does it afterwards).
    if (!volume_zad__write_project_xml_text(folder, xml, 1)) {
        util_unlink(in_folder(folder, FOLDER_CHANGES_FILE).c_str());
        restore_names(changes, volume_count, volumes);
        return 0;
    }
    return finish(folder, stage, owner, changes, stage == EVERY_FILE_ASIDE ? nullptr : &plan);
}

int volume_zad__finish_folder_changes(const char* folder, const char* log_path)
{
    std::string path = in_folder(folder, FOLDER_CHANGES_FILE);
    if (!exists(path))
        return 1;
    report__log(log_path, "volume_zad", __LINE__, 7, "finishing interrupted file changes", folder);
    int length = 0;
    char* text = util_read_file(path.c_str(), &length);
    std::istringstream lines(text ? std::string(text, (size_t)length) : std::string());
    free(text);
    std::string line;
    int stage = 0;
    if (std::getline(lines, line) && line.compare(0, 6, "stage ") == 0 && line.size() == 7 &&
        line[6] >= '0' + EVERY_FILE_ASIDE && line[6] <= '0' + SIZED_ROUND)
        stage = line[6] - '0';
    std::string owner;
    std::vector<folder_change> changes;
    file_sizes sizes;
    bool good = stage != 0;
    while (good && std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        if (fields.size() == 2 && fields[0] == "belongs" && changes.empty() && owner.empty())
            owner = fields[1];
        else if (fields.size() == 2 && fields[0] == "delete" && plain(fields[1]))
            changes.push_back({fields[1], ""});
        else if (fields.size() == 3 && fields[0] == "rename" && plain(fields[1]) && plain(fields[2]))
            changes.push_back({fields[1], fields[2]});
        else if (fields.size() == 4 && stage >= SIZED_ASIDE && fields[0] == "rename" &&
                 plain(fields[1]) && plain(fields[2]) && (fields[3] == "-" || decimal(fields[3]))) {
            changes.push_back({fields[1], fields[2]});
            sizes[fields[1]] = fields[3] == "-" ? ABSENT : std::stoll(fields[3]);
        } else
            good = false;
    }
    if (!good) {
        report__log(log_path, "volume_zad", __LINE__, 7, "file change record unreadable, removed", folder);
        util_unlink(path.c_str());
        return 1;
    }
    // Before its project.xml is in place no file has been touched: the
    // project is whole as it stands, and the changes are dropped. (A record
    // whose renames began in its first stage is marked past it as soon as
    // one fails, before any other save can write project.xml.)
    if (first_stage(stage) && !owner.empty() && project_xml_sha1(folder) != owner) {
        report__log(log_path, "volume_zad", __LINE__, 7,
                    "file change record of a project.xml never written, removed", folder);
        return util_unlink(path.c_str());
    }
    return finish(folder, stage, owner, changes, nullptr, sizes);
}
