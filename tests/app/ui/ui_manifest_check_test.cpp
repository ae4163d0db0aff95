// The manifest's checks: a broken manifest fails the generator with its
// line, and leaves no document behind.
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

const std::string source_dir = KD_XRC_SOURCE_DIR;
const std::string python = KD_PYTHON;

// The real manifest with `from` replaced by `to`.
std::string manifest_with(const std::string& from, const std::string& to)
{
    std::string manifest = kd_test_read_file(source_dir + "/manifest.txt");
    size_t at = manifest.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        manifest.replace(at, from.size(), to);
    return manifest;
}

// Reads each of `paths` with the manifest reader in one interpreter and
// returns one line per file: the reader's error, or "ok".
std::string check_all(const std::vector<std::string>& paths)
{
    std::string script = kd_test_make_dir("check") + "/check.py";
    std::string text = "import sys\nsys.path.insert(0, sys.argv[1])\n"
                       "from manifest import read_manifest, ManifestError\n"
                       "for p in sys.argv[2:]:\n"
                       "    try:\n        read_manifest(p)\n        print('ok')\n"
                       "    except ManifestError as e:\n        print(e)\n";
    kd_test_write_file(script, text);
    std::string command = "'" + python + "' '" + script + "' '" + source_dir + "'";
    for (const auto& p : paths)
        command += " '" + p + "'";
    return kd_test_run(command);
}

} // namespace

TEST(UiManifestCheck, BrokenManifestsFailWithTheirLine)
{
    struct {
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"wxCheckBox save_password", "wxCheckBox ID_username", "duplicate name 'ID_username' in DLG_Login"},
        {"wxCheckBox save_password", "wxCheckBocks save_password", "unknown class 'wxCheckBocks'"},
        {"wxTextCtrl ID_password tip=\"this is case sensitive\" password",
         "wxTextCtrl ID_password tip=\"this is case sensitive\"", "holds a password: flag it password"},
        {"wxBitmapButton ID_close_login bitmap=close", "wxBitmapButton ID_close_login bitmap=refresh",
         "close button 'ID_close_login'"},
        {"wxBitmapButton ID_grid_help bitmap=button_help", "wxBitmapButton ID_grid_help bitmap=close",
         "close icon on 'ID_grid_help'"},
        {"phase_down bitmap=move_down style=none", "phase_down bitmap=move_down", "without wxBU_AUTODRAW"},
        {"wxBitmapButton ID_vol_move_top bitmap=move_top disabled_bitmap=move_top_gray",
         "wxBitmapButton ID_vol_move_top bitmap=move_top style=wxBU_LEFT disabled_bitmap=move_top_gray",
         "must have the style wxBU_AUTODRAW"},
        {"icon flip_around_sm 24x24 rgba", "icon flip_around_sm 24x24 rgba\nicon spare 24x24 rgba",
         "icon 'spare' is used by no window"},
        {"bitmap=flip_around_sm", "bitmap=flip_around", "unknown icon 'flip_around'"},
        {"icon close 80x80 rgba", "icon close 80x80 cmyk", "icon needs"},
        {"wxBitmapButton new_volume_name_pd bitmap=pulldown", "wxBitmapButton new_volume_name_pd bitmap=refresh",
         "pull-down buttons"},
        {"  DLG_Login DLG_SelectUser DLG_DebugOffer", "  DLG_Login DLG_DebugOffer", "not loaded: DLG_SelectUser"},
        {"  wxStaticText upgrade_hdr", "  entry upgrade_later button:OnUpgrade_Later\n  wxStaticText upgrade_hdr",
         "only a shell window holds entries"},
        // A shell's entry names a control still to come, with a known kind.
        {"closed=OnQuestion_ModalClose\n", "closed=OnQuestion_ModalClose shell\n"
         "  entry question_title button:OnQuestion_Title\n",
         "'question_title' is a control of DLG_Question"},
        {"closed=OnQuestion_ModalClose\n", "closed=OnQuestion_ModalClose shell\n"
         "  entry question_more tick:OnQuestion_More\n", "unknown event kind 'tick'"},
        // The rows of a family run from 1 without a gap or a repeat.
        {"wxStaticText tr_pg_17 label=", "wxStaticText tr_pg_31 label=",
         "row family 'tr_pg_N' of DLG_TurboReview has no row 17"},
        {"wxButton tr_stop_3 label=", "wxButton tr_stop_2 label=",
         "row family 'tr_stop_N' of DLG_TurboReview repeats 2"},
    };
    std::string dir = kd_test_make_dir("manifests");
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        paths.push_back(dir + "/m" + std::to_string(paths.size()) + ".txt");
        kd_test_write_file(paths.back(), manifest_with(c.from, c.to));
    }
    std::string out = check_all(paths);
    size_t line_start = 0;
    for (size_t i = 0; i < paths.size(); i++) {
        size_t end = out.find('\n', line_start);
        std::string line = out.substr(line_start, end - line_start);
        line_start = end + 1;
        EXPECT_EQ(0u, line.find(paths[i] + ":")) << line;
        EXPECT_NE(std::string::npos, line.find(cases[i].expected)) << cases[i].expected << "\n" << line;
    }
    // The generator leaves no document when the manifest is broken.
    std::string gen = kd_test_make_dir("gen_broken");
    int code = 0;
    std::string message = kd_test_run("'" + python + "' '" + source_dir + "/generate.py' '" + paths[0] + "' '" +
                                          gen + "/out' 2>&1", &code);
    EXPECT_NE(0, code);
    EXPECT_NE(std::string::npos, message.find("duplicate name")) << message;
    EXPECT_EQ("", kd_test_read_file(gen + "/out/kendavor_fixed.xrc"));
}

TEST(UiManifestCheck, TheGeneratorIsReproducible)
{
    std::string a = kd_test_make_dir("gen_a"), b = kd_test_make_dir("gen_b");
    int code = -1;
    kd_test_run("'" + python + "' '" + source_dir + "/generate.py' '" + source_dir + "/manifest.txt' '" + a + "'", &code);
    ASSERT_EQ(0, code);
    kd_test_run("'" + python + "' '" + source_dir + "/generate.py' '" + source_dir + "/manifest.txt' '" + b + "'", &code);
    ASSERT_EQ(0, code);
    for (const char* f : {"kendavor_fixed.xrc", "ui_manifest_tables.cpp", "ui_frame_members.inc"})
        EXPECT_EQ(kd_test_read_file(a + "/" + f), kd_test_read_file(b + "/" + f)) << f;
    std::string xrc = kd_test_read_file(a + "/kendavor_fixed.xrc");
    EXPECT_EQ(0u, xrc.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resource version=\"2.3.0.1\">"));
    EXPECT_EQ(std::string::npos, xrc.find("<!--"));
    EXPECT_EQ("</resource>\n", xrc.substr(xrc.size() - 12));
}

// The document's totals of each kind of control. While windows remain
// shells (controls still to come) the test lists them with the totals so
// far; once none remain, every total must match the document's.
TEST(UiManifestCheck, ControlTotalsMatchTheDocumentOnceEveryWindowIsFilled)
{
    std::string script = kd_test_make_dir("totals") + "/totals.py";
    kd_test_write_file(
        script,
        "import sys\nsys.path.insert(0, sys.argv[1])\n"
        "from manifest import read_manifest, CLOSE_OTHER_NAMES\n"
        "m = read_manifest(sys.argv[2])\n"
        "kinds = {'wxStaticText': 'static', 'wxButton': 'button', 'wxBitmapButton': 'bitmap',\n"
        "         'wxTextCtrl': 'text', 'wxCheckBox': 'check'}\n"
        "totals = dict.fromkeys(['static', 'button', 'bitmap', 'text', 'check', 'close',\n"
        "                        'help', 'pulldown'], 0)\n"
        "def walk(nodes):\n"
        "    for n in nodes:\n"
        "        if n.kind in kinds:\n"
        "            totals[kinds[n.kind]] += 1\n"
        "        name = n.name or ''\n"
        "        if name.startswith('ID_close_') or name in CLOSE_OTHER_NAMES:\n"
        "            totals['close'] += 1\n"
        "        if name.startswith('ID_') and name.endswith('_help'):\n"
        "            totals['help'] += 1\n"
        "        if name.endswith('_pd'):\n"
        "            totals['pulldown'] += 1\n"
        "        walk(n.children)\n"
        "for w in m.windows:\n"
        "    walk(w.children)\n"
        "print(' '.join(w.name for w in m.windows if w.shell))\n"
        "print(' '.join('%s=%d' % (k, v) for k, v in totals.items()))\n");
    std::string out = kd_test_run("'" + python + "' '" + script + "' '" + source_dir + "' '" +
                                  source_dir + "/manifest.txt'");
    size_t newline = out.find('\n');
    ASSERT_NE(std::string::npos, newline) << out;
    std::string shells = out.substr(0, newline);
    std::string totals = out.substr(newline + 1);
    while (!totals.empty() && totals.back() == '\n')
        totals.pop_back();
    if (!shells.empty()) {
        std::cout << "windows still to fill: " << shells << "\ncontrols so far: " << totals
                  << "\n";
        return;
    }
    // A difference that a window's own control list explains belongs in a
    // note here, naming that window. The document's summary reads
    // static=500 button=352, while the windows' own control lists add up to
    // 498 static texts and 349 buttons (traced window by window); the
    // manifest holds those, and DLG_Login's "Account Options" and "Use Basic
    // Mode" buttons, which the login's own control table adds.
    const std::string expected = "static=498 button=351 bitmap=183 text=181 check=90 close=81 "
                                 "help=14 pulldown=37";
    EXPECT_EQ(expected, totals);
}
