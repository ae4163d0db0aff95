// The words of the bulk archive run (see bulk_archive_rules.h).
#include "ui/projects/bulk_archive_rules.h"

#include "ui/projects/projects_dlg.h"

#include <cstdio>
#include <vector>

namespace {

// `format` translated, then filled with up to three numbers.
std::string filled(const char* format, int a, int b = 0, int c = 0)
{
    // The text is translated before it is filled, so a translation must keep the same %d marks in
    // the same order.
    const std::string pattern = projects_tr(format);
    // The 64 spare bytes cover the numbers: a 32-bit int takes at most 11 characters in place of
    // the 2 of its %d, so three of them add at most 27, plus the terminator.
    std::vector<char> text(pattern.size() + 64);
    snprintf(text.data(), text.size(), pattern.c_str(), a, b, c);
    return text.data();
}

} // namespace

std::string bulk_archive__question(int selected)
{
    return filled("Archiving Projects, writes them to Kendavor Project\nfiles (.zad), and deletes them "
                  "from your Kendavor\nproject collection.\n\nThis effectively MOVES THEM to the "
                  "FOLDER of your choice.\n\nYou have selected %d projects to archive. Do you want "
                  "to proceed?\n\nYou will be asked for a folder to move the projects to.\nYou can "
                  "re-import them at any time (use New Project).",
                  selected);
}

bool bulk_archive__storage_low(int used_percent)
{
    return used_percent > 97;
}

std::string bulk_archive__storage_question(int archived, int selected)
{
    if (archived == 0)
        return projects_tr("The output storage is almost full.\n\nDo you wish to continue?");
    return filled("With %d of %d projects already archived,\nthe output storage is almost full.\n\n"
                  "Do you wish to continue?",
                  archived, selected);
}

std::string bulk_archive__summary(int selected, int archived, int errors)
{
    // Tested before the general case, which would otherwise word a full run of two as "all 2
    // projects".
    if (archived == selected && selected == 2)
        return projects_tr("Successfully Archived both projects.");
    if (archived == selected)
        return filled("Successfully Archived all %d projects.", selected);
    // The error count goes in first, unlike the parameter order: 5 selected, 3 archived and 2
    // errors read "on 2 projects", then "3 projects" of "5".
    return filled("An error occurred on %d projects.\n%d projects successfully archived of %d "
                  "selected.\n\nOn the projects left, look for no documents,\nempty volumes or never "
                  "uploaded sheets (X)\n(Fix/Delete and retry)",
                  errors, archived, selected);
}
