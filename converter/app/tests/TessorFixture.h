// The real main window and title dialog over a private start directory (with
// the template file) and a folder of the user's files, for driving commands
// end to end through the real dialogs and message boxes.
#pragma once

#include "FontMainForm.h"
#include "ModalScript.h"
#include "Unit2.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// `n` bytes that differ from their neighbours, so a wrong offset shows.
inline QByteArray Pattern(int n, int seed)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed * 31 + i / 251) & 0xFF);
    return bytes;
}

// An XKR font of `size` bytes: a bitmap and the CR LF trailer.
inline QByteArray XkrFont(int size)
{
    return Pattern(size - 2, 1) + "\r\n";
}

// A 256-character GDOS font: a 602-byte header block whose name field (bytes
// 4 to 35) holds `name`, then the form.
inline QByteArray GdosFont(int size, const QByteArray &name)
{
    QByteArray font = Pattern(size, 2);
    const QByteArray field = name.leftJustified(32, '\0', true);
    font.replace(4, 32, field);
    return font;
}

class TessorRun : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString start = root.filePath(QStringLiteral("start"));
    QString files = root.filePath(QStringLiteral("files"));
    QString bin = root.filePath(QStringLiteral("bin"));  // the running program's directory
    QString work = root.filePath(QStringLiteral("work"));  // the program's private folder
    QByteArray templ = ReadAll(QStringLiteral(TESSOR_TEMPLATE_FILE));
    // Processes the command asked to start, instead of starting them.
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    std::vector<Start> starts;

    std::unique_ptr<tessor::TForm1> form1;
    std::unique_ptr<tessor::TForm2> form2;  // a child of form1: destroyed first

    TessorRun()
    {
        QDir().mkpath(start);
        QDir().mkpath(files);
        QDir().mkpath(bin);
        QDir().mkpath(work);
    }

    void SetUp() override
    {
        ASSERT_EQ(templ.size(), 1806);
        WriteAll(inStart(QStringLiteral("08.qtv")), templ);
        installViewer();
    }

    // A viewer beside the program; a stand-in that writes its argument
    // count, arguments and working directory to viewer.log and ends.
    void installViewer()
    {
        const QString viewer = inBin(QString::fromLatin1(tessor::viewerFileName));
        WriteAll(viewer, "#!/bin/sh\n"
                         "log='" + root.filePath(QStringLiteral("viewer.log")).toUtf8() + "'\n"
                         "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd; } > \"$log.part\"\n"
                         "mv \"$log.part\" \"$log\"\n");
        QFile::setPermissions(viewer, QFile::permissions(viewer) | QFile::ExeOwner);
    }

    // Builds the windows as the program does; `capture` keeps the viewer from
    // being started and records the process instead.
    void open(bool capture = true)
    {
        tessor::Places places;
        places.startDir = QDir::toNativeSeparators(start).toStdString();
        places.programDir = QDir::toNativeSeparators(bin).toStdString();
        places.workDir = QDir::toNativeSeparators(work).toStdString();
        form1 = std::make_unique<tessor::TForm1>(places);
        form2 = std::make_unique<tessor::TForm2>(*form1);
        form1->setTitleDialog(form2.get());
        form1->ui().setNativeDialogs(false);
        if (capture)
            form1->ui().starter = [this](QProcess &p) {
                starts.push_back({p.program(), p.arguments(), p.workingDirectory()});
            };
        form1->show();
    }

    QString inStart(const QString &name) const { return QDir(start).filePath(name); }
    QString inWork(const QString &name) const { return QDir(work).filePath(name); }
    QString inBin(const QString &name) const { return QDir(bin).filePath(name); }
    QString inFiles(const QString &name) const { return QDir(files).filePath(name); }
    QString put(const QString &name, const QByteArray &bytes)
    {
        WriteAll(inFiles(name), bytes);
        return inFiles(name);
    }
    QString title() const { return form1->ui().title(); }
    QString field() const { return form1->Edit1->text(); }
};
