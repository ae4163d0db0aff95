// Loading all libraries from the stand-in server: the request sequence,
// the cache of expanded shared libraries, and what each failure keeps.
#include "tests/ui/library/library_session_fixture.h"

#include "core/util_file.h"
#include "tests/ui/library/store/library_fixture.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_json.h"
#include "ui/library/store/library_load.h"
#include "measure/model/library_paths.h"
#include "volume/kds_library.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Loads libraries through library_load_all against a local test server and checks four results:
// the requests sent, the rows in the item database, the files left in the cache folder and the
// message boxes. Every test stores a libraries-in-use reply before it loads, because the load asks
// for that list ahead of the library files. The stored data is keyed by user id, and s->user_id is
// the account that loads. Tests that load again call unload_library first, except the one that
// checks a load on top of another. The hide tests go on to library__load_hides, which works on the
// entries a finished load left.
class LibraryLoad : public LibrarySession {
protected:
    // The count is taken from the vector, so it agrees with the blocks that follow: uses({}) gives
    // a count of 0 and nothing after it. Repeated libraries are counted as often as they are
    // listed.
    std::string uses(const std::vector<std::string>& libraries)
    {
        std::string reply = "<lib_use_count>" + std::to_string(libraries.size()) + "</lib_use_count>";
        for (const std::string& l : libraries)
            reply += l;
        return reply;
    }
    // The name and the global text go in as they are, without escaping, so a name must not hold
    // markup characters such as "<". The tests pass "t", "true" and an empty text for global to
    // get different treatment of the library.
    std::string use(int user_id, const char* name, const char* global)
    {
        return "<user_id>" + std::to_string(user_id) + "</user_id><name>" + name +
               "</name><global>" + global + "</global>";
    }
    // The reply belongs to the loading user, not to the owners of the libraries it lists, so the
    // file carries s->user_id.
    void set_uses(const std::string& reply)
    {
        put_file("lib_uses/" + std::to_string(s->user_id), reply);
    }
    // Caption and text are joined into one string, so a test that compares the whole list checks
    // the number of boxes, their order and both parts of each at once.
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& box : bridge_recorder_message_boxes())
            out.push_back(box.caption + ": " + box.message);
        return out;
    }
    // Starting from -1 keeps a call that never writes the count from passing for an empty library,
    // which is 0.
    int own_count()
    {
        int own = -1;
        library_db__count_entries(&s->item_db, &own, nullptr);
        return own;
    }
};

TEST_F(LibraryLoad, OwnLibraryAloneLeavesOnlyItsCompressedCopy)
{
    set_uses(uses({}));
    put_library(s->user_id, library_text({"A1|Wall|Walls", "A2|Door|Doors"}));
    // The second key matches no entry of the library. The load has to get past it and still take
    // the 0.5 for A1, which is read back below.
    put_file("account_labor/" + std::to_string(s->user_id),
             "{\"A1\": 0.5, \"Code Count ********************\": 1}");
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    EXPECT_EQ(2, own_count());
    // A negative size stands for a file that is not there. The expanded text of the own library
    // must be gone after the load, while the compressed file stays with content.
    EXPECT_LT(util_file_size(v->library_path), 0);
    EXPECT_GT(util_file_size(v->library_path_z), 0);
    EXPECT_EQ(cache("user_" + std::to_string(s->user_id) + "_library.txt.gz"), v->library_path_z);
    EXPECT_DOUBLE_EQ(0.5, library_db__get_prod_rate(&s->item_db, "A1"));
    // The list must match whole, so an extra, missing or reordered request fails. With no shared
    // library in use there is a single library download.
    EXPECT_THAT(verbs(), ElementsAre("write=get_lib_subst", "read=lib_uses", "read=user_gz_library",
                                     "read=account_labor", "read=account_hides"));
    // Index 2 is the library download in the order checked above, after get_lib_subst and
    // lib_uses. It has to name the user's own id.
    EXPECT_EQ(std::to_string(s->user_id),
              kdserver_requests(server)[2].param("library_user_id"));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    EXPECT_THAT(kd_test_read_file(log_path), HasSubstr("library_load_all, bottom"));
}

TEST_F(LibraryLoad, SharedLibrariesLoadOnceEachWithTheirNames)
{
    int other = kdserver_add_account(server, "publisher", "pw");
    int third = kdserver_add_account(server, "guild", "pw");
    // The second listing of a library must not fail on duplicate keys.
    set_uses(uses({use(other, "Publisher's", "t"), use(third, "Guild", "true"),
                   use(other, "Publisher's", "t"), use(0, "Nobody", "t")}));
    // Both shared libraries hold the same description, so a difference after the load can come
    // only from the global text in their listings.
    put_library(other, library_text({"P1|Old wall|Walls"}));
    put_library(third, library_text({"G1|Old wall|Walls"}));
    put_library(s->user_id, library_text({}));
    // One replacement is stored, under the key "0". It turns "Old wall" into "New wall" where it
    // is applied.
    put_file("lib_subst/" + std::to_string(s->user_id),
             "{\"count\": 1, \"0\": {\"search\": \"Old\", \"replace\": \"New\"}}");
    // The listing with user id 0 does not end the load: it is skipped and the result is still 1.
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    // Four listings name three ids. The repeated one adds no second row and id 0 adds none, which
    // leaves 2.
    EXPECT_EQ(2, count("SELECT count ( * ) FROM shared_names"));
    char name[256];
    ASSERT_EQ(1, library_db__get_shared_name(&s->item_db, other, name, sizeof name));
    EXPECT_STREQ("Publisher's", name);
    // Replacements apply to global libraries only: "true" is not "t".
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE item_desc = 'New wall' AND global = 1"));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE item_desc = 'Old wall' AND global = 0"));
    // Shared text files stay as the cache; the user id 0 is left out and reported.
    EXPECT_GE(util_file_size(cache("user_" + std::to_string(other) + "_library.txt").c_str()), 0);
    EXPECT_THAT(verbs(), Contains("issue:failed to create path for shared library: 0"));
    // Two distinct shared libraries and the own one make 3 downloads. A second download for the
    // repeated listing would make it 4.
    int pulls = 0;
    for (const std::string& verb : verbs())
        pulls += verb == "read=user_gz_library";
    EXPECT_EQ(3, pulls);
}

TEST_F(LibraryLoad, ExpandsOnlyWhenTheTextIsMissingOrOlder)
{
    int other = kdserver_add_account(server, "publisher", "pw");
    set_uses(uses({use(other, "Pub", "")}));
    put_library(other, library_text({"P1|From server|Walls"}));
    put_library(s->user_id, library_text({}));
    // The text and the compressed file share one name apart from the ending, and their file times
    // decide which of the two the load reads.
    std::string text = cache("user_" + std::to_string(other) + "_library.txt");
    std::string gz = text + ".gz";
    // The first load fills the cache, so the later ones have both a text and a compressed file to
    // choose from.
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    // A newer text file is the cache: the unchanged download (not modified)
    // keeps its old time and is not expanded over it.
    std::string cached = library_text({"P1|From cache|Walls"});
    // The cached text gets a description the server's file does not have, so the entry found after
    // the load tells which file was read. util_write_file gives back the number of bytes written,
    // and the comparison catches a short write.
    ASSERT_EQ((int)cached.size(), util_write_file(text.c_str(), (int)cached.size(), cached.data()));
    // Moving the compressed file two days back makes the text clearly the newer one. Without this
    // both could carry nearly the same time and the outcome would hang on the clock.
    kd_test_run("touch -d '2 days ago' '" + gz + "'");
    unload_library(s, v);
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE item_desc = 'From cache'"));
    // An older text file is replaced by the expansion.
    kd_test_run("touch -d '3 days ago' '" + text + "'");
    // The text is now three days old and the compressed file two, so the compressed one is newer
    // by a day and has to be expanded again.
    unload_library(s, v);
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE item_desc = 'From server'"));
}

TEST_F(LibraryLoad, DamagedDownloadIsToldTracedAndDeleted)
{
    int other = kdserver_add_account(server, "publisher", "pw");
    set_uses(uses({use(other, "Pub", "t")}));
    put_library(other, library_text({"P1|Wall|Walls"}));
    std::string bytes;
    // Fetches the stored file as the server holds it, so that its first half can be put back in
    // its place. The download then succeeds and the failure comes in the unzip step, as the
    // message below shows.
    ASSERT_EQ(1, kdserver_get_file(server, "library/" + std::to_string(other), &bytes));
    put_file("library/" + std::to_string(other), bytes.substr(0, bytes.size() / 2)); // truncated gz
    EXPECT_EQ(0, library_load_all(s, v, nullptr, parent));
    EXPECT_THAT(messages(), ElementsAre("Kendavor Load: Failed to unzip user library file."));
    EXPECT_THAT(verbs(), Contains("issue:Failed to unzip user library file"));
    std::string gz = cache("user_" + std::to_string(other) + "_library.txt.gz");
    // The broken file must not stay in the cache, where a later load could take it for a good
    // copy.
    EXPECT_LT(util_file_size(gz.c_str()), 0);
    std::string log = kd_test_read_file(log_path);
    EXPECT_THAT(log, HasSubstr("Input:"));
    EXPECT_THAT(log, HasSubstr("pch does not exists or is empty"));
}

TEST_F(LibraryLoad, FailedStepsTellTheUserAndStop)
{
    // A row breaks one request: verb picks it and kind says how it fails. Failures of lib_uses are
    // silent, while the five ways of failing the library download lead to the same message.
    struct failure_case {
        const char* name;
        const char* verb;
        kdserver_fault_kind kind;
        const char* message; // empty: none
    } cases[] = {
        {"no libraries-in-use reply", "lib_uses", kdserver_fault_kind::server_error, ""},
        {"libraries in use out of order", "lib_uses", kdserver_fault_kind::out_of_order_tags, ""},
        {"own library missing", "user_gz_library", kdserver_fault_kind::error_reply,
         "Kendavor Load: Failed to retreive user library file from Kendavor Server"},
        {"wrong checksum of the library", "user_gz_library", kdserver_fault_kind::wrong_sha1,
         "Kendavor Load: Failed to retreive user library file from Kendavor Server"},
        {"server error on the library", "user_gz_library", kdserver_fault_kind::server_error,
         "Kendavor Load: Failed to retreive user library file from Kendavor Server"},
        {"library cut off", "user_gz_library", kdserver_fault_kind::dropped_connection,
         "Kendavor Load: Failed to retreive user library file from Kendavor Server"},
        {"a page in place of the library", "user_gz_library", kdserver_fault_kind::html_page,
         "Kendavor Load: Failed to retreive user library file from Kendavor Server"},
    };
    int other = kdserver_add_account(server, "publisher", "pw");
    // The shared and the own library are both stored whole, so a load that fails below does so
    // because of the fault set for that row.
    set_uses(uses({use(other, "Pub", "t")}));
    put_library(other, library_text({"P1|Wall|Walls"}));
    put_library(s->user_id, library_text({"A1|Wall|Walls"}));
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_recorder_reset();
        // On the first pass nothing has been loaded yet, so unload_library has to cope with that
        // too.
        unload_library(s, v);
        // Nothing cached: every download is a whole file.
        kd_test_run("rm -f '" + folder + "'/user_*");
        kdserver_fault fault;
        fault.kind = c.kind;
        fault.count = 0;
        kdserver_set_fault(server, c.verb, fault);
        EXPECT_EQ(0, library_load_all(s, v, nullptr, parent));
        // The fault is lifted as soon as the load returns, so it cannot reach the next row.
        kdserver_clear_faults(server);
        bool told = false;
        for (const std::string& m : messages())
            told = told || m == c.message;
        // A row with a message needs a box with exactly that text, and a row with an empty message
        // needs told to stay false.
        EXPECT_EQ(c.message[0] != 0, told);
    }
}

// An account that never saved a library (the server has none for it: not
// found, an empty reply or an empty file, or a library of the word
// "empty") has an empty library, and so has a shared library whose owner
// never saved one: the load goes through without a word, and the own
// library can take new entries.
TEST_F(LibraryLoad, AnAccountThatNeverSavedALibraryLoadsAnEmptyOne)
{
    struct new_account_case {
        const char* name;
        const char* stored;         // null: nothing; "": a file of no bytes; else a library
        kdserver_fault_kind answer; // none: the server's own answer
    } cases[] = {
        {"nothing stored", nullptr, kdserver_fault_kind::none},
        {"an empty file stored", "", kdserver_fault_kind::none},
        {"an empty reply", nullptr, kdserver_fault_kind::canned_reply},
        {"not found", nullptr, kdserver_fault_kind::not_found},
        {"a library that reads \"empty\"", "empty\n", kdserver_fault_kind::none},
    };
    int other = kdserver_add_account(server, "newcomer", "pw");
    // The newcomer's library is listed as shared, so each case goes through both the own and the
    // shared download.
    set_uses(uses({use(other, "Newcomer's", "t")}));
    for (const new_account_case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_recorder_reset();
        // The checks on verbs below look for a request and for the absence of issues, so requests
        // of earlier cases must not be in the list.
        kdserver_clear_requests(server);
        unload_library(s, v);
        kd_test_run("rm -f '" + folder + "'/user_*");
        // The file of no bytes is put directly, since put_library would store a compressed
        // library. A null stores nothing, so the empty files of the second case are still there in
        // the third and fourth, where the fault decides the answer instead.
        if (c.stored && !*c.stored) {
            put_file("library/" + std::to_string(s->user_id), "");
            put_file("library/" + std::to_string(other), "");
        } else if (c.stored) {
            put_library(s->user_id, c.stored);
            put_library(other, c.stored);
        }
        kdserver_fault fault;
        fault.kind = c.answer;
        fault.count = 0;
        kdserver_set_fault(server, "user_gz_library", fault);
        ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
        kdserver_clear_faults(server);
        EXPECT_TRUE(bridge_recorder_message_boxes().empty());
        EXPECT_EQ(0, count("SELECT count ( * ) FROM entries"));
        ASSERT_NE(nullptr, v->library);
        // An empty library still gets its library object, with numbering ready to begin at 1. The
        // save at the end of the loop depends on it.
        EXPECT_EQ(1, v->library->next_entry_id);
        char name[256] = "";
        // The owner's name is recorded even though the shared library brings no entries.
        EXPECT_EQ(1, library_db__get_shared_name(&s->item_db, other, name, sizeof name));
        EXPECT_STREQ("Newcomer's", name);
        // The load went on to the production rates and hides; nothing
        // was reported as a problem.
        EXPECT_THAT(verbs(), Contains("read=account_hides"));
        for (const std::string& verb : verbs())
            EXPECT_EQ(std::string::npos, verb.find("issue:")) << verb;
        // Without a stored library the compressed file may be missing, with a negative size, or
        // empty, with size 0; both are below 1. The library that reads "empty" is left out because
        // it arrives as a real file with content.
        if (!c.stored || !*c.stored) {
            EXPECT_LT(util_file_size(v->library_path_z), 1);
        }
        // The first entry saves.
        measure_item entry = library_test_item(0, 0, "Walls", "N-1", "Kerb");
        EXPECT_EQ(1, library__save_entry(&s->item_db, v, "Walls", "", "", nullptr, 0, "", nullptr,
                                         &entry, 1, nullptr));
        // Source 0 is the own library, so this shows that the new entry went there and not to the
        // shared one.
        EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE source_id = 0"));
    }
}

// A library text a save wrote and never uploaded (the program ended in
// between) is newer than anything the server holds: when the server has
// no library it is read, and the next save uploads it.
TEST_F(LibraryLoad, AnUnuploadedOwnLibraryIsReadWhenTheServerHasNone)
{
    set_uses(uses({}));
    // This is the name without ".gz", the expanded text. Nothing is stored for this user on the
    // server, so the entry counted below can come only from this file.
    std::string text = cache("user_" + std::to_string(s->user_id) + "_library.txt");
    std::string saved = library_text({"N1|Kerb|Paving"});
    ASSERT_EQ((int)saved.size(), util_write_file(text.c_str(), (int)saved.size(), saved.data()));
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    EXPECT_EQ(1, own_count());
    // The load alone leaves the library marked as changed. If it came up as unchanged, the entry
    // that exists only in this text could be passed over by the next save.
    EXPECT_EQ(1, library__is_changed(v));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

TEST_F(LibraryLoad, DamagedOwnLibraryIsDeletedAndReported)
{
    set_uses(uses({}));
    // The file downloads and unzips well; what fails is the parse, because the entry count is not
    // a number.
    put_library(s->user_id, "library_ver=11\nentry_count=banana\n");
    EXPECT_EQ(0, library_load_all(s, v, nullptr, parent));
    EXPECT_THAT(messages(), ElementsAre("Kendavor Load: Failed to parse user library file. (contact support)"));
    EXPECT_THAT(verbs(), Contains("issue:Failed to parse user library file. user_id = " +
                                  std::to_string(s->user_id)));
    // The unreadable file is removed, so a later load does not meet the same bytes in the cache
    // again.
    EXPECT_LT(util_file_size(v->library_path_z), 0);
}

TEST_F(LibraryLoad, SecondLoadWithoutUnloadStartsFromEmptyTables)
{
    set_uses(uses({}));
    put_library(s->user_id, library_text({"A1|Wall|Walls", "A2|Door|Doors"}));
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    // The second load reads the same two entries. The count stays 2 and not 4 because the tables
    // are emptied first.
    EXPECT_EQ(2, own_count());
    EXPECT_THAT(kd_test_read_file(log_path), HasSubstr("library not unloaded at top of lib_load_all"));
    EXPECT_THAT(verbs(), Contains("issue:library not unloaded at top of lib_load_all"));
}

TEST_F(LibraryLoad, HidesApplyOnlyWhenTheirFileReadsWhole)
{
    int other = kdserver_add_account(server, "publisher", "pw");
    set_uses(uses({use(other, "Pub", "t")}));
    put_library(other, library_text({"P1|Wall|Walls", "P2|Door|Doors"}));
    put_library(s->user_id, library_text({}));
    // The count states how many hides follow, and the reader compares the two. Here 1 matches the
    // single hide under "a".
    std::string hides = "{\"count\": 1, \"a\": {\"lib_id\": " + std::to_string(other) +
                        ", \"item_num\": \"P1\", \"item_desc\": \"Wall\"}}";
    put_file("account_hides/" + std::to_string(s->user_id), hides);
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE show = 0"));
    // The next hides file fails its count: every entry is shown again.
    hides.replace(hides.find("1,"), 2, "2,");
    put_file("account_hides/" + std::to_string(s->user_id), hides);
    // The count now says 2 while one hide follows, so the read gives 0. The check after it shows
    // that no hide of the earlier list stays in force.
    EXPECT_EQ(0, library__load_hides(s, 1, parent));
    EXPECT_EQ(0, count("SELECT count ( * ) FROM entries WHERE show = 0"));
}

// Hiding an entry with no description stores a hide the reader skips: the
// server's list still reads, now and at every later download, and keeps
// hiding the others.
TEST_F(LibraryLoad, AHideTheReaderSkipsLeavesTheOthersHidden)
{
    int other = kdserver_add_account(server, "publisher", "pw");
    set_uses(uses({use(other, "Pub", "t")}));
    // The fields are number, description and tag, so "P2||Doors" is an entry with an empty
    // description.
    put_library(other, library_text({"P1|Wall|Walls", "P2||Doors"}));
    put_library(s->user_id, library_text({}));
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    // The path is allocated for the caller, who has to free it once the last hide is stored.
    char* path = get_account_hides_path(s->account_id, s->server_cache_path);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(1, kds_hide_entry(s, other, "P1", "Wall", path, parent));
    EXPECT_EQ(1, kds_hide_entry(s, other, "P2", "", path, parent));
    free(path);
    // With 0 the hides are read from the list already at hand; with 1, as below, they are
    // downloaded again. Both must give the same result.
    EXPECT_EQ(1, library__load_hides(s, 0, parent));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE show = 0 AND item_num = 'P1'"));
    EXPECT_EQ(1, library__load_hides(s, 1, parent));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries WHERE show = 0 AND item_num = 'P1'"));
    // The skipped hide leaves no row behind: two were stored and one is counted.
    EXPECT_EQ(1, library_db__count_hides(&s->item_db));
}

// The program lets a hide be sent only when it comes back from the
// server's hides list as the entry's own: each one let through hides its
// entry, each one refused would not have (and could not be un-hidden).
TEST_F(LibraryLoad, AHideIsLetThroughExactlyWhenItLoadsBackAsTheEntrysOwn)
{
    int other = kdserver_add_account(server, "publisher", "pw");
    set_uses(uses({use(other, "Pub", "t")}));
    // The rows sit on both sides of each limit. A number of 16 characters passes and one of 17
    // does not; a description of 250 passes and one of 251 does not. An empty number, an empty
    // description and a quotation mark are refused.
    const struct {
        std::string number, description;
        bool let_through;
    } cases[] = {
        {"P1", "Wall", true},
        {"", "No number", false},
        {"P2", "", false},
        {"P-1234567890-ABC", "Sixteen", true},
        {"P-1234567890-ABCD", "Seventeen", false},
        {"P3", std::string(250, 'a'), true},
        {"P4", std::string(251, 'b'), false},
        {"P5", "1/2\" Drywall", false},
    };
    // The entries are written in the order of the cases, so entry ids 1 to 8 follow the table. The
    // counter id below relies on that.
    std::vector<std::string> entries;
    for (const auto& c : cases)
        entries.push_back(c.number + "|" + c.description + "|Walls");
    put_library(other, library_text(entries));
    put_library(s->user_id, library_text({}));
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    char* path = get_account_hides_path(s->account_id, s->server_cache_path);
    ASSERT_NE(nullptr, path);
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + " / " + c.description.substr(0, 20));
        EXPECT_EQ(c.let_through ? 1 : 0,
                  library_db__hide_loads_back(c.number.c_str(), c.description.c_str()));
        // The hide is stored for refused rows as well, going round the check just made, to prove
        // that such a hide would not have hidden its entry.
        ASSERT_EQ(1, kds_hide_entry(s, other, c.number.c_str(), c.description.c_str(), path,
                                    parent));
        EXPECT_EQ(1, library__load_hides(s, 0, parent));
        // Only this row's entry is looked at, because the hides of earlier rows stay in the list.
        // The id moves on once for each row.
        EXPECT_EQ(c.let_through ? 1 : 0,
                  count(("SELECT count ( * ) FROM entries WHERE show = 0 AND entry_id = " +
                         std::to_string(id++)).c_str()));
    }
    free(path);
}

} // namespace
