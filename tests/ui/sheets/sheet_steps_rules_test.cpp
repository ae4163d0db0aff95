// The sheet a step goes to, the toolbar's phase label, and the rules of
// external documents: extensions, browser addresses and default programs.
#include "core/records/session_info.h"
#include "core/util_string.h"
#include "ui/sheets/external_docs.h"
#include "ui/sheets/sheet_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// A step that has nowhere to go gives -1 instead of being clamped, so the caller can tell no move
// from a move to sheet 0. Sheets count from 0: from sheet 1 of 5, to the end forward is 4, which
// is count - 1. A shown index outside the volume, such as 7 of 5, is refused too and not pulled
// back to 4.
TEST(SheetSteps, TargetOnlyFromAShownSheetInsideTheVolume)
{
    struct {
        int shown, count;
        bool forward, to_end;
        int target;
    } cases[] = {
        {0, 5, false, false, -1}, // first sheet: no prior
        {0, 5, false, true, -1},  // Home on the first sheet
        {3, 5, false, false, 2},
        {3, 5, false, true, 0},
        {4, 5, true, false, -1},  // last sheet: no next
        {1, 5, true, false, 2},
        {1, 5, true, true, 4},
        {-1, 5, false, false, -1}, // none shown after a failed load: never sheet -2
        {-1, 5, true, false, -1},
        {0, 0, true, false, -1},
        {7, 5, false, false, -1},  // an index the volume no longer has
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + (c.forward ? " next" : " prior") +
                     (c.to_end ? " to end" : ""));
        EXPECT_EQ(c.target, sheet_steps__target(c.shown, c.count, c.forward, c.to_end));
    }
}

TEST(SheetSteps, PhaseLabel)
{
    std::unique_ptr<session_info> s{new session_info()};
    // The label is built from zeroed records, so phases[1], which is never filled in here, keeps
    // an empty name.
    memset(s.get(), 0, sizeof(session_info));
    s->phase_count = 1;
    util_strncpy(s->phases[0].name, "Base", sizeof s->phases[0].name);
    // With a single phase the label stays empty even though that phase has a name.
    EXPECT_EQ("", sheet_steps__phase_label(s.get(), 0, false, false));
    s->phase_count = 3;
    util_strncpy(s->phases[2].name, "Late", sizeof s->phases[2].name);
    // The index picks the phase name. Either flag alone turns Editing into Viewing.
    EXPECT_EQ("Editing: Base", sheet_steps__phase_label(s.get(), 0, false, false));
    EXPECT_EQ("Viewing: Late", sheet_steps__phase_label(s.get(), 2, true, false));
    EXPECT_EQ("Viewing: Base", sheet_steps__phase_label(s.get(), 0, false, true));
    // An index of -1 gives an empty label and must not be used to read before the phases array.
    EXPECT_EQ("", sheet_steps__phase_label(s.get(), -1, false, false));
}

TEST(ExternalDocs, ExtensionOfAnAddress)
{
    // The extension comes back in lower case with its dot, after the query and the fragment are
    // cut off. A dot in a folder name does not count, and .backup gives nothing although .tiff
    // passes.
    struct {
        const char* address;
        const char* extension;
    } cases[] = {
        {"https://rooms.example/plans/A-101.PDF", ".pdf"},
        {"https://rooms.example/specs/Div 9.DOC?v=2", ".doc"},
        {"https://rooms.example/x/model.dwg#top", ".dwg"},
        {"https://rooms.example/x/sheet.tiff", ".tiff"},
        {"https://rooms.example/x/plansdwg", ""},
        {"https://rooms.example/x/file|dwg", ""},
        {"https://rooms.example/a.b/pdf", ""},
        {"https://rooms.example/x/archive.backup", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.extension, external_doc__extension(c.address)) << c.address;
    // The dot is added only where it is missing, and an empty extension stays empty and does not
    // become a lone dot.
    EXPECT_EQ(".dwg", external_doc__dotted("dwg"));
    EXPECT_EQ(".dwg", external_doc__dotted(".dwg"));
    EXPECT_EQ("", external_doc__dotted(""));
}

TEST(ExternalDocs, WhatMayGoToAnotherProgram)
{
    // The scheme decides, in upper or lower case.
    EXPECT_TRUE(external_doc__browser_address("https://rooms.example/room"));
    EXPECT_TRUE(external_doc__browser_address("HTTP://rooms.example/room"));
    EXPECT_FALSE(external_doc__browser_address("javascript:alert(1)"));
    EXPECT_FALSE(external_doc__browser_address("file:///etc/passwd"));
    EXPECT_FALSE(external_doc__browser_address("mailto:bids@rooms.example"));
    // Extensions are accepted with or without their dot. Types that can start a program, and an
    // empty extension, are refused.
    EXPECT_TRUE(external_doc__default_program("pdf"));
    EXPECT_TRUE(external_doc__default_program(".doc"));
    EXPECT_FALSE(external_doc__default_program(".desktop"));
    EXPECT_FALSE(external_doc__default_program("sh"));
    EXPECT_FALSE(external_doc__default_program(""));
}
