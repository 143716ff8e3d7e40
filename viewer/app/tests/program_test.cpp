// The real glyphvue executable: what a parent process sees on its pipes.
#include "test_fonts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the program offscreen; the caller stops it with `stop`.
void start(QProcess &p, const QString &exe, const QString &arg, const QTemporaryDir &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(exe, {arg});
    ASSERT_TRUE(p.waitForStarted(10000));
}

void stop(QProcess &p)
{
    p.kill();
    p.waitForFinished(10000);
}

// Reads a channel until it holds `text` or the time runs out.
QByteArray read_until(QProcess &p, QProcess::ProcessChannel channel, const QByteArray &text)
{
    QByteArray got;
    for (int i = 0; i < 100 && !got.contains(text); ++i) {
        p.waitForReadyRead(200);
        p.setReadChannel(channel);
        got += p.readAll();
    }
    return got;
}

// The report reaches the pipe while the window is still open, so a parent
// reading it need not wait for the viewer to end; warnings go to stderr.
TEST(Program, ReportIsOnStdoutWhileTheWindowIsOpen)
{
    QTemporaryDir dir;
    font_builder b = font_builder::monospaced(0, 255, 8, 8, gem::byte_order::intel);
    b.set_name("Piped");
    b.h[gem::hf::flags] |= gem::FLAG_MOTOROLA;  // wrong for an Intel file
    write_file(dir.filePath("p.fnt").toStdString(), b.bytes());

    QProcess p;
    start(p, GLYPHVUE_EXE, "p.fnt", dir);
    const QByteArray report = "p.fnt: Piped:\n"
                              " height      : 6\n"
                              " cellheight  : 8\n"
                              "\n"
                              " top         : 6\n"
                              " ascent      : 5\n"
                              " half        : 4\n"
                              " descent     : 2\n"
                              " bottom      : 2\n"
                              "\n"
                              " width       : 8\n"
                              " cellwidth   : 8\n"
                              " left_offset : 0\n"
                              " right_offset: 0\n"
                              " point       : 10\n"
                              "\n";
    EXPECT_EQ(read_until(p, QProcess::StandardOutput, report), report);
    EXPECT_EQ(p.state(), QProcess::Running);
    EXPECT_TRUE(read_until(p, QProcess::StandardError, "header\n")
                    .contains("glyphvue: warning: p.fnt: wrong endian flag in header\n"));
    stop(p);
}

// A missing command-line file is reported on stderr under the name
// "glyphvue", whatever the executable is called; the dialog follows.
TEST(Program, MissingFileIsReportedOnStderrUnderTheProgramName)
{
    QTemporaryDir dir;
    const QString renamed = dir.filePath("renamed-viewer");
    ASSERT_TRUE(QFile::copy(GLYPHVUE_EXE, renamed));
    QProcess p;
    start(p, renamed, "/no/such/font.fnt", dir);
    const QByteArray line = "glyphvue: cant load font /no/such/font.fnt: No such file or directory\n";
    const QByteArray err = read_until(p, QProcess::StandardError, line);
    EXPECT_TRUE(err.contains(line)) << err.toStdString();
    EXPECT_FALSE(err.contains("renamed-viewer"));
    EXPECT_EQ(p.state(), QProcess::Running);  // the open dialog is up
    stop(p);
}

// --help and --version are answered before Qt starts: with no display at
// all the program prints and ends with 0 instead of failing to open one.
TEST(Program, HelpAndVersionNeedNoDisplay)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    struct row {
        const char *arg, *first_line;
    };
    for (const row &c : {row{"--help", "Usage: glyphvue [FONT]\n"}, row{"--version", "glyphvue "}}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(GLYPHVUE_EXE, {c.arg});
        ASSERT_TRUE(p.waitForFinished(10000)) << c.arg;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << c.arg;
        EXPECT_TRUE(p.readAllStandardOutput().startsWith(c.first_line)) << c.arg;
        EXPECT_EQ(p.readAllStandardError(), "") << c.arg;
    }
}

}  // namespace
