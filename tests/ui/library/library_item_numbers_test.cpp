// Item numbers and production rates: the next free number, numbers in
// use, and the company rate read from the stand-in server.
#include "tests/ui/library/library_session_fixture.h"

#include "tests/ui/library/store/library_fixture.h"
#include "ui/library/library_item_numbers.h"
#include "core/bridge_message_box.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_saved.h"

namespace {

class ItemNumbers : public LibrarySession {};

TEST_F(ItemNumbers, NextFreeSkipsNumbersInUse)
{
    measure_item a5 = library_test_item(0, 1, "T", "A5", "x");
    measure_item a6 = library_test_item(7, 2, "T", "a6", "y"); // any library, any case
    ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &a5));
    ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &a6));
    util_strncpy(s->item_num_gen.prefix, "A", sizeof s->item_num_gen.prefix);
    s->item_num_gen.next_number = 5;
    ASSERT_TRUE(item_num_next_free(s, v));
    EXPECT_STREQ("A7", s->item_num_gen.result);
    EXPECT_EQ(7, s->item_num_gen.next_number);
    EXPECT_EQ(1, item_num_in_use(s, v, "a5"));
    EXPECT_EQ(0, item_num_in_use(s, v, "A7"));
    s->item_num_gen.prefix[0] = 0;
    EXPECT_FALSE(item_num_next_free(s, v));
    EXPECT_STREQ("", s->item_num_gen.result);
}

// Each item number starts with a company rate of 1.5 kept from an earlier
// read. An answer replaces it, an answer of 0 removes it; without an
// answer the local rate stays.
TEST_F(ItemNumbers, CompanyRateFromTheServer)
{
    struct row {
        const char* item_num;
        const char* answer;  // stored on the server; null: none stored
        bool server_down;
        double returned, kept;
    };
    const row rows[] = {
        {"W-1", "2.5", false, 2.5, 2.5},
        {"W-2", "0", false, 0, 0},
        {"W-3", nullptr, false, 0, 1.5},
        {"W-4", "2.5", true, 0, 1.5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item_num);
        ASSERT_EQ(1, library_db__set_prod_rate(&s->item_db, r.item_num, 1.5));
        const std::string key = "labor_unit/" + std::to_string(s->user_id) + "/" + r.item_num;
        if (r.answer) {
            ASSERT_EQ(1, kdserver_put_file(server, key, r.answer));
        }
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::server_error;
        if (r.server_down)
            kdserver_set_fault(server, "labor_unit", fault);
        EXPECT_DOUBLE_EQ(r.returned, library__labor_from_server(s, r.item_num, nullptr));
        EXPECT_DOUBLE_EQ(r.kept, library_db__get_prod_rate(&s->item_db, r.item_num));
        kdserver_clear_faults(server);
    }
}

TEST_F(ItemNumbers, OfferingARateAsTheDefault)
{
    v->library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
    measure_item own = library_test_item(0, 1, "T", "R-1", "x");
    measure_item rated = library_test_item(0, 2, "U", "R-1", "y");
    rated.labor_unit = 3;
    measure_item shared = library_test_item(7, 3, "T", "R-2", "z");
    shared.global = 1;
    for (measure_item* e : {&own, &rated, &shared})
        ASSERT_EQ(1, library_db__insert_entry(&s->item_db, e));
    bridge_recorder_set_answer(MB_YES);
    library__offer_default_prod_rate(s, v, "R-1", 0.5, nullptr);
    EXPECT_EQ(1, (int)bridge_recorder_message_boxes().size());
    measure_item back;
    ASSERT_EQ(1, library_db__get_entry(&s->item_db, 0, 1, &back));
    EXPECT_DOUBLE_EQ(0.5, back.labor_unit);
    ASSERT_EQ(1, library_db__get_entry(&s->item_db, 0, 2, &back));
    EXPECT_DOUBLE_EQ(3, back.labor_unit); // had its own rate
    EXPECT_EQ(1, library__is_changed(v));
    // Only global shared entries and no company rate: the rate goes to the server.
    library__offer_default_prod_rate(s, v, "R-2", 0.25, nullptr);
    EXPECT_DOUBLE_EQ(0.25, library_db__get_prod_rate(&s->item_db, "R-2"));
    // Every own entry rated already and no shared entry: nothing is asked.
    bridge_recorder_reset();
    library__offer_default_prod_rate(s, v, "R-1", 0.5, nullptr);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    // A company rate of 0 from the company's file is no rate: the offer is
    // made, and the list shows the new rate at once.
    measure_item zero = library_test_item(7, 4, "T", "R-3", "w");
    zero.global = 1;
    ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &zero));
    ASSERT_EQ(1, library_db__insert_prod_rate_text(&s->item_db, "R-3", "0"));
    bridge_recorder_set_answer(MB_YES);
    library__offer_default_prod_rate(s, v, "R-3", 0.75, nullptr);
    EXPECT_DOUBLE_EQ(0.75, library_db__get_prod_rate(&s->item_db, "R-3"));
    for (const auto& box : bridge_recorder_message_boxes())
        EXPECT_EQ(std::string::npos, box.message.find("could not be kept")) << box.message;
}

// A company rate the table refuses is told: the list would go on showing
// the rate it had. A rate of 0 where there is none has nothing to keep.
TEST_F(ItemNumbers, ACompanyRateThatCannotBeKeptIsTold)
{
    ASSERT_EQ(1, item_db__exec(&s->item_db, "CREATE TRIGGER refuse BEFORE INSERT ON prod_rates "
                                            "BEGIN SELECT RAISE ( ABORT, 'refused' ); END"));
    const std::string key = "labor_unit/" + std::to_string(s->user_id) + "/W-1";
    ASSERT_EQ(1, kdserver_put_file(server, key, "2.5"));
    EXPECT_DOUBLE_EQ(2.5, library__labor_from_server(s, "W-1", nullptr));
    ASSERT_EQ(1, (int)bridge_recorder_message_boxes().size());
    EXPECT_EQ("The company Production Rate of Item # W-1 could not be kept in the Kenda-Library "
              "on this computer.",
              bridge_recorder_message_boxes()[0].message);
    bridge_recorder_reset();
    ASSERT_EQ(1, kdserver_put_file(server, key, "0"));
    EXPECT_DOUBLE_EQ(0, library__labor_from_server(s, "W-1", nullptr));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

} // namespace
