// The messages of library editing, shown by code through the program's
// message box.
#include "ui/library/store/library_edit.h"

#include "core/bridge_message_box.h"

// Turns a message code into a box for the user and, for questions, into a yes or no. The code
// picks a row of one table, and that row alone decides the wording, the icon and the buttons, so
// callers pass nothing but the code and the parent window. A plain notice gives false whatever the
// user does, so the result carries meaning only for rows marked as questions.
struct library_prompt {
    bool question;
    const char* text;
};

// Row order is the contract: code 1 is the first row and code 15 the last. A row put in the middle
// would shift the text and the question flag of the codes after it, so new rows belong at the end.
static const library_prompt prompts[] = {
    {false, "This Kenda-Library entry is already saved."},
    {true, "There are multiple copies of this Library Entry.\n\nWould you like to update all of them?"},
    {false, "The only change is production rate (labor unit).\n\nTo change the default labor for "
            "just one entry, edit\nthe description also (to explain the difference)"},
    {false, "There is already a Kenda-Library entry\nexactly like this in your library.\n\n(You "
            "may want to delete this copy.)"},
    {false, "There is already a Kenda-Library entry\nexactly like this in a shared library.\n\n(You "
            "may want to delete this copy.)"},
    {true, "This Kenda-Library entry is already saved\nbut with a different production "
           "rate.\n\nWould you like to update it?"},
    {true, "This Kenda-Library entry is already saved\nbut with no production rate.\n\nWould you "
           "like to set it?"},
    {true, "This Kenda-Library entry is already saved\nbut with a production rate.\n\nWould you "
           "like to clear it?"},
    {true, "This Kenda-Library entry is already saved\nbut with a different symbol.\n\nWould you "
           "like to change the symbol?"},
    {true, "This Kenda-Library entry is already saved\nbut with no symbol set.\n\nWould you like "
           "to set this symbol?"},
    {true, "This Kenda-Library entry is already saved\nbut with a different color.\n\nWould you "
           "like to change the color?"},
    {true, "This Kenda-Library entry is already saved\nbut with color set.\n\nWould you like to "
           "clear the color?"},
    {true, "This Kenda-Library entry is already saved\nbut with no color set.\n\nWould you like "
           "to set this color?"},
    {false, "Error saving entry."},
    {false, "Done."},
};

bool library__save_prompt(int code, wxWindow* parent)
{
    // The upper bound follows the table size, so with 15 rows both 0 and 16 show nothing and give
    // false, which an asking caller takes as No.
    if (code < 1 || code > (int)(sizeof prompts / sizeof prompts[0]))
        return false;
    const library_prompt& prompt = prompts[code - 1];
    const char* caption = "Kendavor Kenda-Library";
    if (!prompt.question) {
        MessageBox_replace(prompt.text, caption, MB_OK | MB_ICON_INFORMATION, parent);
        return false;
    }
    // Any answer other than Yes counts as a refusal.
    return MessageBox_replace(prompt.text, caption, MB_YES_NO | MB_ICON_QUESTION, parent) == MB_YES;
}
