// Typing limits that stop typing only: a written text longer than its
// field's limit is shown whole, on the real toolkit's text fields.
#include "core/wx/util_wx_text_limit.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace {

struct text_field {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "limits");
    wxTextCtrl* field;
    int events = 0;
    std::function<void()> on_text;
    explicit text_field(long style = 0)
        : field(new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, style))
    {
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            events++;
            if (on_text)
                on_text();
        });
    }
    ~text_field()
    {
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    std::string text() const { return field->GetValue().utf8_string(); }
    // One character more, as a key press inserts it: refused at the limit.
    bool type_one_more()
    {
        const size_t before = field->GetValue().length();
        field->SetInsertionPointEnd();
        field->WriteText("x");
        return field->GetValue().length() == before + 1;
    }
};

TEST(TextLimit, AWrittenTextIsShownWholeAndTypingStopsAtTheLimit)
{
    const struct {
        const char* name;
        int limit;
        const char* first;  // written first
        const char* second; // then written
        bool typed;
    } rows[] = {
        {"longer, then shorter", 5, "abcdefgh", "ab", false},
        {"longer, typed", 5, "abcdefgh", "abc", true},
        {"within, then longer", 12, "Bay 9", "Detail AB-100 North", false},
        {"accented letters counted as characters", 4, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        text_field t;
        util_wx_text_limit(t.field, r.limit);
        for (const char* value : {r.first, r.second}) {
            const int events = t.events;
            util_wx_text_write(t.field, wxString::FromUTF8(value), r.typed);
            EXPECT_EQ(value, t.text());
            EXPECT_EQ(r.typed ? events + 1 : events, t.events);
            // Typing goes on up to the limit, or not at all past a longer text.
            const size_t length = wxString::FromUTF8(value).length();
            for (size_t n = length; n < (size_t)r.limit; n++)
                ASSERT_TRUE(t.type_one_more()) << n;
            EXPECT_FALSE(t.type_one_more());
        }
    }
}

TEST(TextLimit, ALimitKeepsTheTextItFindsAndAnEventsCutFollows)
{
    // A text already there when the limit comes stays whole (the toolkit
    // alone would cut it to the limit).
    text_field t;
    t.field->ChangeValue("Second floor, east wing");
    util_wx_text_limit(t.field, 10);
    EXPECT_EQ("Second floor, east wing", t.text());
    EXPECT_FALSE(t.type_one_more());

    // A text-changed handler that cuts what was written: the limit is the
    // remembered one again.
    t.on_text = [&] {
        if (t.field->GetValue().length() > 10)
            t.field->ChangeValue(t.field->GetValue().Left(10));
    };
    util_wx_text_write(t.field, "Detail AB-100", true);
    EXPECT_EQ("Detail AB-", t.text());
    EXPECT_FALSE(t.type_one_more());
    t.on_text = nullptr;

    // No limit, and a multi-line field the toolkit cannot limit: written as
    // they are, typing goes on.
    text_field open, lines(wxTE_MULTILINE);
    util_wx_text_limit(open.field, 0);
    util_wx_text_limit(lines.field, 3);
    for (text_field* f : {&open, &lines}) {
        util_wx_text_write(f->field, "a text of some length", false);
        EXPECT_EQ("a text of some length", f->text());
        EXPECT_TRUE(f->type_one_more());
    }
    util_wx_text_limit(nullptr, 3);
    util_wx_text_write(nullptr, "nothing", true);
}

} // namespace
