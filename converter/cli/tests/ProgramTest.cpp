// The built tessor-cli as a whole process: it runs with no display and no
// window system plugin, passes its exit status out, finds its template in
// the current directory and leaves nothing behind there or in the
// temporary directory.
#include "CliFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ProgramRun {
    int status = -1;
    QString out, err;
};

// Runs the program in `dir` with no display, a window system plugin that
// does not exist and plugin loading traced on the error stream: a program
// that tried to load a platform plugin would fail or say so.
ProgramRun RunProgram(const QStringList &args, const std::filesystem::path &dir, const std::filesystem::path &tmpdir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("doesnotexist"));
    env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(tmpdir.string()));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(dir.string()));
    p.start(QStringLiteral(TESSOR_CLI_EXE), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    ProgramRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

}  // namespace

TEST_F(CliTest, ProgramRunsWithoutADisplayAndLeavesNothingBehind)
{
    // The user's directory holds the template, so it is found there, and
    // the files are named relative to it.
    std::filesystem::path tmpdir = root / "tmp";
    std::filesystem::create_directory(tmpdir);
    WriteFile(files / "08.qtv", LoadableTemplate());
    put("font.xkr", WithTrailer(4098));

    struct Step {
        QStringList args;
        int status;
        QString errStart;  // the first message line, when there is one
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
        SCOPED_TRACE(s.args.join(' ').toStdString());
        const ProgramRun r = RunProgram(s.args, files, tmpdir);
        EXPECT_EQ(r.status, s.status) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("platforms"))) << r.err.toStdString();
        if (!s.errStart.isEmpty()) {
            EXPECT_TRUE(r.err.contains(s.errStart)) << r.err.toStdString();
        }
        if (s.args[0] == QStringLiteral("info") && s.status == 0) {
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("font.gdos: Mine:\n"))) << r.out.toStdString();
        }
    }
    EXPECT_EQ(ReadFile(files / "back.xkr"), ReadFile(files / "font.xkr"));
    EXPECT_EQ(filesIn(files), (std::vector<std::string>{"08.qtv", "back.xkr", "font.gdos", "font.png", "font.xkr"}));
    EXPECT_EQ(filesIn(tmpdir), std::vector<std::string>{});
}
