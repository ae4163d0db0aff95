// The program's title texts and the project-description labels.
#include "app/app_names.h"

#include "core/util_string.h"

// Builds the label texts by copying literals into a buffer that each function keeps for itself.
// Results of two different functions can therefore be held side by side, while two results of the
// same function cannot.
const char* app_title(int organizer, const char* text)
{
    static char buffer[256];
    util_strncpy(buffer, organizer ? "Kendavor Organizer" : "Kendavor Estimator", sizeof buffer);
    if (text) {
        util_strncat(buffer, " - ", sizeof buffer);
        util_strncat(buffer, text, sizeof buffer);
    }
    return buffer;
}

const char* date_description_name(int choice)
{
    static const char* const labels[] = {"Bid Date",     "Tender Date", "Const. Date",
                                         "Due Date",     "Listing Date", "Purch. Date",
                                         "Date Added"};
    static char buffer[256];
    // The range test guards the index: choice 2 gives "Const. Date" and 6 gives "Date Added",
    // while 7 or -1 falls back to slot 0.
    util_strncpy(buffer, labels[choice >= 1 && choice <= 6 ? choice : 0], sizeof buffer);
    return buffer;
}

const char* document_description_name(int choice)
{
    static const char* const labels[] = {"Project", "Building", "Property",    "Home",
                                         "Machine", "Document Set", "Project"};
    static char buffer[256];
    // Slots 0 and 6 hold the same word, so choice 6 reads like the fallback.
    util_strncpy(buffer, labels[choice >= 1 && choice <= 6 ? choice : 0], sizeof buffer);
    return buffer;
}
