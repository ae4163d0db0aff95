// The words of the bulk archive: the summary by what was archived, and
// the low-storage question by whether anything was archived yet.
#include "ui/projects/bulk_archive_rules.h"

#include <gtest/gtest.h>

TEST(BulkArchiveRules, SummaryByWhatWasArchived)
{
    const std::string error_tail =
        "\n\nOn the projects left, look for no documents,\nempty volumes or never uploaded sheets "
        "(X)\n(Fix/Delete and retry)";
    struct {
        int selected, archived, errors;
        std::string summary;
    } rows[] = {
        {2, 2, 0, "Successfully Archived both projects."},
        {1, 1, 0, "Successfully Archived all 1 projects."},
        {3, 3, 0, "Successfully Archived all 3 projects."},
        {3, 2, 1, "An error occurred on 1 projects.\n2 projects successfully archived of 3 selected." +
                      error_tail},
        // A stop part-way (low storage refused): the rest count as neither.
        {5, 1, 0, "An error occurred on 0 projects.\n1 projects successfully archived of 5 selected." +
                      error_tail},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.summary, bulk_archive__summary(r.selected, r.archived, r.errors)) << r.selected;
}

TEST(BulkArchiveRules, LowStorageIsAskedFrom98PercentWordedByProgress)
{
    EXPECT_FALSE(bulk_archive__storage_low(97));
    EXPECT_TRUE(bulk_archive__storage_low(98));
    EXPECT_EQ("The output storage is almost full.\n\nDo you wish to continue?",
              bulk_archive__storage_question(0, 4));
    EXPECT_EQ("With 2 of 4 projects already archived,\nthe output storage is almost full.\n\nDo you "
              "wish to continue?",
              bulk_archive__storage_question(2, 4));
    EXPECT_NE(std::string::npos,
              bulk_archive__question(7).find("You have selected 7 projects to archive."));
}
