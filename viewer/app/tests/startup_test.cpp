#include "fifo_feeder.h"
#include "grid_window.h"
#include "startup.h"
#include "test_fonts.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace gem;

namespace {

// A start-up whose streams, dialog and message box are recorded.
struct recorded_startup {
    char *out_buf = nullptr, *err_buf = nullptr;
    std::size_t out_len = 0, err_len = 0;
    std::vector<std::optional<std::string>> answers;  // what the dialog returns, pass by pass
    std::vector<std::string> dialog_shown_with;       // the path filled in at each pass
    std::vector<std::string> boxes;
    glyphvue::startup_io io;

    recorded_startup()
    {
        io.out = open_memstream(&out_buf, &out_len);
        io.err = open_memstream(&err_buf, &err_len);
        io.max_client = QSize(4000, 4000);
        io.open_dialog = [this](const std::string &last) -> std::optional<std::string> {
            dialog_shown_with.push_back(last);
            if (dialog_shown_with.size() > answers.size())
                return std::nullopt;
            return answers[dialog_shown_with.size() - 1];
        };
        io.failure_box = [this](const std::string &text) { boxes.push_back(text); };
    }
    ~recorded_startup()
    {
        std::fclose(io.out);
        std::fclose(io.err);
        std::free(out_buf);
        std::free(err_buf);
    }
    std::string out() { std::fflush(io.out); return {out_buf, out_len}; }
    std::string err() { std::fflush(io.err); return {err_buf, err_len}; }
};

// A named fixture font written into `dir`; returns its path.
std::string write_font(const QTemporaryDir &dir, const std::string &file, const std::string &name)
{
    font_builder b = pattern_builder(0, 255, 4, 6);
    b.set_name(name);
    const std::string path = dir.filePath(QString::fromStdString(file)).toStdString();
    write_file(path, b.bytes());
    return path;
}

TEST(Startup, CommandLineFailureGoesToStderrThenTheDialogCancelGivesOne)
{
    recorded_startup s;
    EXPECT_EQ(glyphvue::run(std::string("/no/such/dir/font.fnt"), s.io), 1);
    EXPECT_EQ(s.err(), "glyphvue: cant load font /no/such/dir/font.fnt: No such file or directory\n");
    EXPECT_EQ(s.dialog_shown_with, std::vector<std::string>{""});  // the dialog starts empty
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_EQ(s.out(), "");
}

TEST(Startup, NoArgumentGoesStraightToTheDialog)
{
    recorded_startup s;
    EXPECT_EQ(glyphvue::run(std::nullopt, s.io), 1);
    EXPECT_EQ(s.dialog_shown_with.size(), 1u);
    EXPECT_EQ(s.err(), "");
}

// A dialog choice that fails is reported in a box and the dialog comes back
// with that path filled in, until a load succeeds. Loader warnings go to the
// error stream whichever way the file was named.
TEST(Startup, DialogComesBackAfterAFailedLoadWithThePathFilledIn)
{
    QTemporaryDir dir;
    const std::string short_file = dir.filePath("short.fnt").toStdString();
    write_file(short_file, std::vector<std::uint8_t>(83, 0));
    const std::string gone = dir.filePath("gone.fnt").toStdString();
    font_builder b = pattern_builder(0, 255, 4, 6);
    b.h[hf::flags] &= static_cast<std::uint16_t>(~gem::FLAG_MOTOROLA);  // wrong for a Motorola file
    const std::string good = dir.filePath("good.fnt").toStdString();
    write_file(good, b.bytes());

    recorded_startup s;
    s.answers = {short_file, gone, good};
    const std::optional<glyphvue::chosen_font> chosen = glyphvue::choose_font(std::nullopt, s.io);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, good);
    EXPECT_EQ(s.dialog_shown_with, (std::vector<std::string>{"", short_file, gone}));
    EXPECT_EQ(s.boxes, (std::vector<std::string>{"cant load font " + short_file + ": Invalid argument",
                                                 "cant load font " + gone + ": No such file or directory"}));
    EXPECT_EQ(s.err(), "glyphvue: warning: " + good + ": wrong endian flag in header\n");
}

#ifndef _WIN32
// A directory, and a file that never ends (a pipe fed past the image limit),
// fail like any file that cannot be loaded: from the command line on the
// error stream, from the dialog in a box, and the dialog comes back.
TEST(Startup, DirectoryAndEndlessPipeFailLikeAnyFileThatCannotBeLoaded)
{
    QTemporaryDir dir;
    const std::string folder = dir.filePath("a folder.fnt").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string good = write_font(dir, "good.fnt", "Good");
    {
        fifo_feeder pipe(dir.filePath("endless").toStdString(), {}, 4 * MAX_IMAGE_BYTES);
        recorded_startup s;
        s.answers = {pipe.path(), folder, good};
        const std::optional<glyphvue::chosen_font> chosen = glyphvue::choose_font(folder, s.io);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->path, good);
        EXPECT_EQ(s.err(), "glyphvue: cant load font " + folder + ": Is a directory\n");
        EXPECT_EQ(s.boxes, (std::vector<std::string>{"cant load font " + pipe.path() + ": File too large",
                                                     "cant load font " + folder + ": Is a directory"}));
        EXPECT_EQ(s.dialog_shown_with, (std::vector<std::string>{"", pipe.path(), folder}));
    }
    fifo_feeder pipe(dir.filePath("endless").toStdString(), {}, 4 * MAX_IMAGE_BYTES);
    recorded_startup s;
    EXPECT_EQ(glyphvue::run(pipe.path(), s.io), 1);
    EXPECT_EQ(s.err(), "glyphvue: cant load font " + pipe.path() + ": File too large\n");
}
#endif

// Numbers 0..3 pick the built-in fonts of the current directory; other
// arguments are paths.
TEST(Startup, ArgumentPicksABuiltInFontOrAPath)
{
    QTemporaryDir dir;
    for (const char *file : {"system08.fnt", "system10.fnt", "4", "-1", "2a"})
        write_font(dir, file, std::string("font ") + file);
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct row {
        const char *arg, *path;
    };
    const row cases[] = {{"2", "system10.fnt"}, {"02", "system10.fnt"}, {"0x2", "system10.fnt"}, {"", "system08.fnt"},
                         {"4", "4"},            {"-1", "-1"},           {"2a", "2a"}};
    for (const row &c : cases) {
        recorded_startup s;
        const std::optional<glyphvue::chosen_font> chosen = glyphvue::choose_font(std::string(c.arg), s.io);
        ASSERT_TRUE(chosen) << "argument \"" << c.arg << "\"";
        EXPECT_EQ(chosen->path, c.path);
        EXPECT_EQ(std::string(chosen->font.info.name), std::string("font ") + c.path);
        EXPECT_TRUE(s.dialog_shown_with.empty());
    }
    // A missing built-in font is reported like any other missing file.
    recorded_startup s;
    EXPECT_FALSE(glyphvue::choose_font(std::string("3"), s.io));
    EXPECT_EQ(s.err(), "glyphvue: cant load font system20.fnt: No such file or directory\n");
    QDir::setCurrent(was);
}

// Exactly "--help" and "--version" are answered; every other argument still
// names a font, so a font file called --help is opened as ./--help.
TEST(Startup, HelpAndVersionAreAnsweredAndEveryOtherArgumentIsAFont)
{
    struct answered_row {
        const char *arg, *pattern;
    };
    for (const answered_row &c : {answered_row{"--help", "^Usage: glyphvue \\[FONT\\]\n(.*\n)*  --version "},
                                  answered_row{"--help", "\n  T +the text view\n(.*\n)*  Backspace .*\n  Enter .*\n"
                                                         "  F1 to F6 +GEM's text effects"},
                                  answered_row{"--version", "^glyphvue \\d+\\.\\d+\\.\\d+\n$"}}) {
        recorded_startup s;
        EXPECT_EQ(glyphvue::answer_info_option(std::string(c.arg), s.io.out), 0) << c.arg;
        EXPECT_TRUE(QString::fromStdString(s.out()).contains(QRegularExpression(c.pattern))) << s.out();
        EXPECT_EQ(s.err(), "");
    }

    QTemporaryDir dir;
    for (const char *file : {"--help", "-h", "--HELP"})
        write_font(dir, file, std::string("font ") + file);
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct font_row {
        const char *arg, *font;
    };
    for (const font_row &c : {font_row{"./--help", "--help"}, font_row{"-h", "-h"}, font_row{"--HELP", "--HELP"}}) {
        recorded_startup s;
        EXPECT_FALSE(glyphvue::answer_info_option(std::string(c.arg), s.io.out)) << c.arg;
        EXPECT_EQ(s.out(), "");
        const std::optional<glyphvue::chosen_font> chosen = glyphvue::choose_font(std::string(c.arg), s.io);
        ASSERT_TRUE(chosen) << c.arg;
        EXPECT_EQ(std::string(chosen->font.info.name), std::string("font ") + c.font);
    }
    QDir::setCurrent(was);
    recorded_startup none;
    EXPECT_FALSE(glyphvue::answer_info_option(std::nullopt, none.io.out));
}

// The whole run: the report is out before the window shows, the window
// closes on q and the run ends with status 0.
TEST(Startup, RunPrintsTheReportShowsTheWindowAndEndsWithZero)
{
    QTemporaryDir dir;
    font_builder b = font_builder::monospaced(0, 255, 8, 16);
    b.set_name("  Report  ");
    b.h[hf::point] = 9;
    b.h[hf::left_offset] = 1;
    b.h[hf::right_offset] = 3;
    const std::string path = dir.filePath("r.fnt").toStdString();
    write_file(path, b.bytes());

    recorded_startup s;
    std::string out_when_shown;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *grid = qobject_cast<glyphvue::grid_window *>(w); grid && grid->isVisible()) {
                shown = true;
                out_when_shown = s.out();
                EXPECT_EQ(grid->size(), QSize(418, 802));
                QTest::keyClicks(grid, "q");
            }
    });
    // Should the window not close, do not leave the test hanging.
    QTimer::singleShot(10000, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    });
    EXPECT_EQ(glyphvue::run(path, s.io), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(out_when_shown, path + ": Report:\n"
                                     " height      : 14\n"
                                     " cellheight  : 16\n"
                                     "\n"
                                     " top         : 14\n"
                                     " ascent      : 13\n"
                                     " half        : 8\n"
                                     " descent     : 2\n"
                                     " bottom      : 2\n"
                                     "\n"
                                     " width       : 8\n"
                                     " cellwidth   : 8\n"
                                     " left_offset : 1\n"
                                     " right_offset: 3\n"
                                     " point       : 9\n"
                                     "\n");
    EXPECT_EQ(s.out(), out_when_shown);
}

}  // namespace
