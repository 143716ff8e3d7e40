/*
 * Derives the version, title and search places from build-time macros and the running program's
 * path, keeping no state between calls.
 */
#include "Program.h"

#include "Forms.h"

#include <QDir>
#include <QFileInfo>

#ifndef TESSOR_VERSION
#define TESSOR_VERSION ""
#endif
#ifndef TESSOR_DATA_FROM_BIN
#define TESSOR_DATA_FROM_BIN "../share/tessor"
#endif

namespace tessor {

QString ProgramVersion()
{
    return QStringLiteral(TESSOR_VERSION);
}

QString ApplicationTitle(const QString &executablePath)
{
    // Lower-cases one UTF-16 unit at a time, so letters stored as surrogate pairs stay unchanged.
    const std::u16string title = ApplicationTitle(executablePath.toStdU16String(), [](char16_t c) {
        return static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(c)));
    });
    return QString::fromStdU16String(title);
}

Places ProgramPlaces(const QString &programDir)
{
    Places places = Places::Default(QDir::toNativeSeparators(programDir).toStdString());
    const QDir data(QDir(programDir).filePath(QStringLiteral(TESSOR_DATA_FROM_BIN)));
    // Must precede canonicalPath(), which returns an empty string for a missing directory; without
    // the template, dataDir keeps its default.
    if (QFileInfo::exists(data.filePath(QString::fromLatin1(templateFileName))))
        places.dataDir = QDir::toNativeSeparators(data.canonicalPath()).toStdString();
    return places;
}

}  // namespace tessor
