#include "Program.h"

#include <QDir>
#include <QFileInfo>

#ifndef TESSOR_VERSION
#define TESSOR_VERSION "4.2"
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
    QString name = executablePath;
    qsizetype slash = name.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    slash = std::max(slash, name.lastIndexOf(u'\\'));
#endif
    name = name.mid(slash + 1);
    name = name.left(name.indexOf(u'.'));  // whole name when there is no dot
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

Places ProgramPlaces(const QString &programDir)
{
    Places places = Places::Default(QDir::toNativeSeparators(programDir).toStdString());
    const QDir data(QDir(programDir).filePath(QStringLiteral(TESSOR_DATA_FROM_BIN)));
    if (QFileInfo::exists(data.filePath(QString::fromLatin1(templateFileName))))
        places.dataDir = QDir::toNativeSeparators(data.canonicalPath()).toStdString();
    return places;
}

}  // namespace tessor
