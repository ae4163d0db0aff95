// Running the converter: the argument vector, the password on standard
// input only, the time-out, crashes, a missing converter and a second run
// asked for during a run.
#include "core/bridge_converter_events.h"
#include "tests/ui/documents/documents_fixture.h"
#include "ui/documents/pdf_converter.h"

#include <chrono>
#include <csignal>

namespace {

struct PdfConverterRun : documents_fixture {
    pdf2image_call call_of(const std::string& converter, std::vector<std::string> args)
    {
        pdf2image_call call;
        // The call holds a bare pointer into the fixture's string, which outlives the run.
        call.log_path = log_path.c_str();
        call.trace_text = "reading pdf, command line:";
        // The converter's path is argv[0] and each further element is one whole argument. Nothing
        // is quoted here, since no shell is meant to read it.
        call.argv = {converter};
        call.argv.insert(call.argv.end(), args.begin(), args.end());
        return call;
    }
};

TEST_F(PdfConverterRun, ArgumentsArriveUnsplitAndThePasswordOnlyOnStandardInput)
{
    // The stand-in records its arguments one per line, its own command line
    // as the system shows it, and what came on standard input.
    std::string out = folder + "/seen";
    // The quoted "$@" keeps every argument whole. The kernel separates the entries of cmdline with
    // zero bytes, which tr turns into line ends. cat reads until standard input is closed, so the
    // script could not end if the runner kept its end of the pipe open.
    std::string converter = script(
        "recorder", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                        ".args'\ntr '\\0' '\\n' < /proc/$$/cmdline > '" + out +
                        ".cmdline'\ncat > '" + out + ".stdin'\n");
    // Blanks, quotes, a semicolon and a command substitution in one name: a shell between runner
    // and converter would split it or execute part of it.
    std::string odd = folder + "/a \"quoted\" name; $(touch x).pdf";
    pdf2image_call call = call_of(converter, {"explore", odd, "-1", "1", work + "layout"});
    call.password = "s3cret pass";
    EXPECT_EQ(pdf2image_run(call), 0);
    EXPECT_EQ(kd_test_read_file(out + ".args"),
              "explore\n" + odd + "\n-1\n1\n" + work + "layout\n");
    // The password arrives followed by a line end, blanks included.
    EXPECT_EQ(kd_test_read_file(out + ".stdin"), "s3cret pass\n");
    EXPECT_EQ(kd_test_read_file(out + ".cmdline").find("s3cret"), std::string::npos);
    EXPECT_EQ(log().find("s3cret"), std::string::npos);
    EXPECT_NE(log().find("reading pdf, command line:"), std::string::npos);
    EXPECT_NE(log().find("\"explore\" \"" + odd + "\""), std::string::npos);

    // Without a password standard input is /dev/null: the read ends at once.
    call.password = nullptr;
    EXPECT_EQ(pdf2image_run(call), 0);
    EXPECT_EQ(kd_test_read_file(out + ".stdin"), "");
}

TEST_F(PdfConverterRun, ExitCodesAndTheErrorLineAreTraced)
{
    std::string missing = folder + "/missing.pdf";
    // This test uses the built converter, because the exit codes and the error line are its own.
    pdf2image_call call = call_of(built_converter(), {"explore", missing, "-1", "1", work + "l"});
    EXPECT_EQ(pdf2image_run(call), PDF2IMAGE_EXIT_UNREADABLE);
    // The trace holds the exit code and, after the colon, the line that the converter itself
    // wrote.
    EXPECT_NE(log().find("pdf2image ended, exit code 2: pdf2image:"), std::string::npos) << log();
    call.argv = {built_converter(), "nonsense"};
    EXPECT_EQ(pdf2image_run(call), PDF2IMAGE_EXIT_USAGE);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

TEST_F(PdfConverterRun, AHungConverterIsStoppedEvenWhenItIgnoresTerm)
{
    // An ignored signal stays ignored in child processes, so neither the shell nor its sleep ends
    // on TERM. Only a signal that cannot be ignored stops the loop.
    std::string converter = script("stubborn", "trap '' TERM\nwhile :; do sleep 1; done\n");
    pdf2image_call call = call_of(converter, {"explore"});
    call.timeout_seconds = 1;
    call.parent = reinterpret_cast<wxWindow*>(1);  // only passed on to the message box
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pdf2image_run(call), PDF2IMAGE_TIMED_OUT);
    // The limit leaves seven seconds beyond the one-second time-out for stopping the process.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    ASSERT_EQ(bridge_recorder_message_boxes().size(), 1u);
    EXPECT_EQ(bridge_recorder_message_boxes()[0].message,
              "The pdf2image utility did not finish in time and was stopped.");
    EXPECT_NE(log().find("exit code -2"), std::string::npos);
}

TEST_F(PdfConverterRun, CrashesAndFailedStartsAreReportedOnceWithAParentOnly)
{
    // The shell sends the signal to itself, so the process ends by a signal and has no exit code
    // of its own.
    std::string crasher = script("crasher", "kill -SEGV $$\n");
    pdf2image_call call = call_of(crasher, {"explore"});
    EXPECT_EQ(pdf2image_run(call), PDF2IMAGE_SIGNALLED);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    call.parent = reinterpret_cast<wxWindow*>(1);
    EXPECT_EQ(pdf2image_run(call), PDF2IMAGE_SIGNALLED);
    // The parent is still set from the run before, so this failed start must show the second box.
    // With the box of the second crash that makes two; the first crash, without a parent, adds
    // none.
    call.argv[0] = folder + "/not-there";
    EXPECT_EQ(pdf2image_run(call), PDF2IMAGE_NOT_STARTED);
    ASSERT_EQ(bridge_recorder_message_boxes().size(), 2u);
    EXPECT_EQ(bridge_recorder_message_boxes()[1].message,
              "The pdf2image utility could not be started.");
}

TEST_F(PdfConverterRun, APasswordToAConverterThatNeverReadsRaisesNoSigpipe)
{
    // More than a pipe holds: the write meets the closed pipe.
    std::string converter = script("deaf", "exit 0\n");
    // A Linux pipe holds 65536 bytes by default, so this password cannot be written in one go to a
    // child that never reads.
    std::string password(300000, 'x');
    pdf2image_call call = call_of(converter, {"explore"});
    call.password = password.c_str();
    // The unread password is no failure: the script's own exit code 0 is the result.
    EXPECT_EQ(pdf2image_run(call), 0);
    // A SIGPIPE that was merely blocked during the write would still be pending here and could end
    // the process once unblocked.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST_F(PdfConverterRun, EventModesGoThroughTheBridgeAndASecondRunIsRefused)
{
    // The pause keeps the run going long enough for more than one event step.
    std::string converter = script("slow", "sleep 0.3\n");
    pdf2image_call call = call_of(converter, {"split"});
    call.events = CONVERTER_WINDOWS_OFF;
    // 1 means not tried yet. The first event step starts the second run and stores its result, so
    // later steps do not try again.
    int inner = 1;
    documents_recording& r = bridge_recorder_documents();
    r.during_events = [&] {
        if (inner == 1)
            inner = pdf2image_run(call);
    };
    EXPECT_EQ(pdf2image_run(call), 0);
    EXPECT_EQ(inner, PDF2IMAGE_REFUSED);
    // Only the outer run reached the bridge: one mode set and one end, although a second run was
    // asked for meanwhile.
    EXPECT_EQ(r.event_modes, std::vector<int>{CONVERTER_WINDOWS_OFF});
    EXPECT_GT(r.event_steps, 1);
    EXPECT_EQ(r.event_ends, 1);
    // The callback refers to this test's local variables, so it is removed before they go out of
    // scope.
    r.during_events = nullptr;

    // A run with no events touches the bridge not at all; after the
    // refused one, runs work again.
    call.events = CONVERTER_NO_EVENTS;
    EXPECT_EQ(pdf2image_run(call), 0);
    EXPECT_EQ(r.event_modes.size(), 1u);
}

TEST_F(PdfConverterRun, TheConverterMustBeAnExecutableFile)
{
    std::string plain = folder + "/plain";
    // The content looks like a script, but that alone must not be enough to pass the check.
    kd_test_write_file(plain, "#!/bin/sh\n");
    EXPECT_TRUE(pdf2image_check(built_converter().c_str(), nullptr));
    EXPECT_FALSE(pdf2image_check(plain.c_str(), nullptr));
    // A directory normally has its execute bits set, so testing for execute permission alone would
    // accept it.
    EXPECT_FALSE(pdf2image_check(folder.c_str(), nullptr));
    EXPECT_FALSE(pdf2image_check("", nullptr));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    EXPECT_FALSE(pdf2image_check(plain.c_str(), reinterpret_cast<wxWindow*>(1)));
    ASSERT_EQ(bridge_recorder_message_boxes().size(), 1u);
    EXPECT_EQ(bridge_recorder_message_boxes()[0].message,
              "Can not view or import pdf files because a pdf2image utility can not be found.");
    EXPECT_EQ(bridge_recorder_message_boxes()[0].caption, "Kendavor");
}

} // namespace
