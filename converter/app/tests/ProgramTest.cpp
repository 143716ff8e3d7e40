// The program's title, the dialog filters and where it looks for its files.
#include "Program.h"
#include "QtUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTitle, FromTheExecutableName)
{
    const struct {
        const char *path;
        const char *title;
    } cases[] = {
        {"/opt/tessor/bin/Tessor", "Tessor"},
        {"/opt/tessor/bin/Tessor.exe", "Tessor"},
        {"/usr/bin/TESSOR.EXE", "Tessor"},      // all but the first lower-cased
        {"/usr/bin/tessor", "tessor"},          // the first left as it is
        {"/x.y/Font.Tool.exe", "Font"},         // cut at the first dot of the name
        {"relative/T", "T"},
#ifdef Q_OS_WIN
        {"C:\\Programs\\Tessor.exe", "Tessor"},
#endif
    };
    for (const auto &c : cases)
        EXPECT_EQ(tessor::ApplicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(NameFilters, DescriptionAndMaskPairs)
{
    const struct {
        const char *filter;
        QStringList expected;
    } cases[] = {
        {"Atari font files|*.fnt", {"Atari font files (*.fnt *.FNT)"}},
        {"Atari XKR keyboard files|*.kbd|All files|*.*", {"Atari XKR keyboard files (*.kbd *.KBD)", "All files (*)"}},
        {"Fonts|*.fnt;*.FON", {"Fonts (*.fnt *.FNT *.FON)"}},
        {"", {}},
        {"Unpaired description", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tessor::NameFilters(c.filter), c.expected) << c.filter;
}

// An installed tree: the template in share/tessor beside bin is found
// wherever the tree lies; without it the compiled-in directory stays.
TEST(ProgramPlaces, DataDirectoryBesideTheProgram)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const tessor::Places without = tessor::ProgramPlaces(bin);
    EXPECT_EQ(without.programDir, QDir::toNativeSeparators(bin).toStdString());
    EXPECT_EQ(without.startDir, QDir::toNativeSeparators(QDir::currentPath()).toStdString());

    QDir().mkpath(prefix.filePath(QStringLiteral("share/tessor")));
    QFile f(prefix.filePath(QStringLiteral("share/tessor/08.qtv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const tessor::Places with = tessor::ProgramPlaces(bin);
    EXPECT_EQ(with.dataDir,
              QDir::toNativeSeparators(QDir(prefix.filePath(QStringLiteral("share/tessor"))).canonicalPath()).toStdString());
    EXPECT_NE(without.dataDir, with.dataDir);
}

}  // namespace
