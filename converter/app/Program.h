// What the desktop program knows about itself: its title, its version and
// where it looks for the viewer and the template file.
#pragma once

#include "FontMain.h"

#include <QString>

namespace tessor {

// "4.2"
QString ProgramVersion();

// The application title, which captions every message box: the executable's
// file name after its last path separator, cut at its first dot, with every
// character after the first lower-cased ("Tessor" for .../Tessor.exe).
QString ApplicationTitle(const QString &executablePath);

// The places of a program running from `programDir`: the current directory
// first, then the program's own directory, then the installed data directory.
// The data directory is taken relative to the program when the template is
// there, so an installed tree may be moved or installed under any prefix.
Places ProgramPlaces(const QString &programDir);

}  // namespace tessor
