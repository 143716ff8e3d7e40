// The built tessor-cli as a whole process: it runs with no display and no
// window system plugin, passes its exit status out, finds its template in
// the current directory and leaves nothing behind there or in the
// temporary directory.
#include "CliFixture.h"
#include "RunProgram.h"

TEST_F(CliTest, ProgramRunsWithoutADisplayAndLeavesNothingBehind)
{
    // The user's directory holds the template, so it is found there, and
    // the files are named relative to it.
    std::filesystem::path tmpdir = root / "tmp";
    std::filesystem::create_directory(tmpdir);
    WriteFile(files / "08.qtv", LoadableTemplate());
    put("font.xkr", WithTrailer(4098));

    // No display, a window system plugin that does not exist and plugin
    // loading traced on the error stream: a program that tried to load a
    // platform plugin would fail or say so.
    const std::vector<std::string> env{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=doesnotexist",
                                       "QT_DEBUG_PLUGINS=1", "TMPDIR=" + gem::utf8_from_path(tmpdir)};
    struct Step {
        std::vector<std::string> args;
        int status;
        std::string errStart;  // the first message line, when there is one
    };
    const Step steps[] = {
        {{"xkr2gdos", "font.xkr", "font.gdos", "--title", "Mine"}, 0, {}},
        {{"info", "font.gdos"}, 0, {}},
        {{"render", "font.gdos", "font.png"}, 0, {}},
        {{"gdos2xkr", "font.gdos", "back.xkr"}, 0, {}},
        {{"kbd2tbl", "font.xkr", "--english", "en.tbl"}, 1, "tessor-cli: This is corrupted XKR Keyboard layout file!\n"},
        {{"info"}, 2, "tessor-cli: missing arguments\n"},
        {{"gdos2xkr", "font.gdos", "no/dir/x"}, 3, "tessor-cli: no/dir/x: No such file or directory\n"},
        // Fails after the temporary font was written: it goes with its directory.
        {{"xkr2gdos", "font.xkr", "no/dir/x"}, 3, "tessor-cli: no/dir/x: No such file or directory\n"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.args[0] + (s.args.size() > 1 ? " " + s.args[1] : ""));
        const ProgramRun r = RunProgram(gem::path_from_utf8(TESSOR_CLI_EXE), s.args, files, env);
        EXPECT_EQ(r.status, s.status) << r.err;
        EXPECT_EQ(r.err.find("platforms"), std::string::npos) << r.err;
        if (!s.errStart.empty()) {
            EXPECT_NE(r.err.find(s.errStart), std::string::npos) << r.err;
        }
        if (s.args[0] == "info" && s.status == 0) {
            EXPECT_EQ(r.out.substr(0, 17), "font.gdos: Mine:\n") << r.out;
        }
    }
    EXPECT_EQ(ReadFile(files / "back.xkr"), ReadFile(files / "font.xkr"));
    EXPECT_EQ(filesIn(files), (std::vector<std::string>{"08.qtv", "back.xkr", "font.gdos", "font.png", "font.xkr"}));
    EXPECT_EQ(filesIn(tmpdir), std::vector<std::string>{});
}
