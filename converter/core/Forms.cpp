/*
 * Holds the two windows as constant tables of controls and does the arithmetic that fits them to a
 * real screen. A front end takes a form's table, finds single controls by name, scales their
 * designed pixels from the form's own resolution to the screen's, and narrows captions that come
 * out too wide. The functions keep no state of their own, so a result follows from the arguments
 * and the tables alone.
 */
#include "Forms.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace tessor {

namespace {

using enum ControlKind;
using enum Colour;

// Main window, designed at 120 pixels per inch.
const ControlDesign form1Controls[] = {
    {"Label1", Label, 17, 108, 131, 25, " Font name: ", "", 21, true, false, Red, false, false},
    {"btnOpen", Button, 17, 15, 137, 65, "Choose font file",
     "To switch font table borders ON/OFF use 'G'. To ZOOM use 'ARROWUP' and 'ARROWDOWN'. ", 19, true, true, Blue,
     true, false},
    {"btnExit", Button, 352, 252, 137, 56, "Exit", "", 19, true, true, Blue, false, false},
    {"btnXKR2GDOS", Button, 296, 8, 193, 33, "FNT: XKR-->GDOS ", "Convert XKR font to GDOS", 19, true, true,
     WindowText, true, false},
    {"btnGDOS2XKR", Button, 296, 47, 193, 33, "FNT: GDOS-->XKR ", "Convert GDOS font to XKR", 19, true, true,
     WindowText, false, false},
    {"Edit1", Edit, 152, 108, 337, 27, "", "Font name", 16, true, false, Blue, false, false},
    {"btnFontName", Button, 8, 198, 113, 25, "btnFontName", "", 0, false, false, Platform, false, true},
    {"btnGDOSTitle", Button, 8, 160, 129, 25, "btnGDOSTitle", "", 0, false, false, Platform, false, true},
    {"btnKbdToTbl", Button, 296, 160, 193, 33, "KBD: XKR-->MiNT ", "Convert XKR KBD files to MiNT TBL", 19, true,
     true, WindowText, false, false},
    {"btnMiNTToXKR", Button, 296, 199, 193, 33, "KBD: MiNT-->XKR ", "Convert MiNT TBL files to XKR KBD", 19, true,
     true, WindowText, false, false},
};

// Title dialog, designed at 96 pixels per inch.
const ControlDesign form2Controls[] = {
    {"Label1", Label, 80, 19, 229, 23, "Set GDOS font name as:", "", 19, true, false, Red, false, false},
    {"Edit1", Edit, 24, 56, 345, 27, "", "Font name", 16, true, false, Blue, false, false},
    {"Label2", Label, 40, 97, 307, 23, "(Edit to change or leave as it is)", "", 19, true, false, Blue, false, false},
    {"btnSetName", Button, 120, 126, 145, 58, "Set font name", "Setting font name", 16, true, false, Platform, true,
     false},
};

}  // namespace

// The form holds a view of the array above, not a copy, so the array has to live as long as the
// form.
const FormDesign form1Design{"Form1", "TForm1", "Tessors - version 4.2", 120, 506, 323, 13,
                             GradientActiveCaption, form1Controls};
const FormDesign form2Design{"Form2", "TForm2", "Set GDOS font name", 96, 390, 202, 11, Aqua, form2Controls};

const ControlDesign &FormDesign::control(std::string_view controlName) const
{
    // Searches in creation order and returns a reference into the table itself, so a duplicate
    // name would yield the earlier control.
    for (const ControlDesign &c : controls)
        if (c.name == controlName)
            return c;
    throw std::out_of_range("no control " + std::string(controlName) + " in " + std::string(name));
}

int ScaleDesigned(int designed, int dpi, int designDpi)
{
    // Multiplying as double avoids integer overflow, and lround rounds to the nearest pixel: 17
    // designed at 120 gives 13.6 at 96 dpi, hence 14.
    return static_cast<int>(std::lround(static_cast<double>(designed) * dpi / designDpi));
}

int NarrowedStretch(int room, const std::function<int(int stretch)> &widthAt)
{
    int stretch = 100;
    // At 75 the loop stops without measuring, so the caller may get a caption that is still too
    // wide.
    while (stretch > 75 && widthAt(stretch) > room)
        stretch -= 5;
    return stretch;
}

std::u16string ApplicationTitle(std::u16string_view executablePath, char16_t (*toLower)(char16_t))
{
    std::size_t slash = executablePath.rfind(u'/');
#ifdef _WIN32
    const std::size_t backslash = executablePath.rfind(u'\\');
    // npos is the largest value, so a missing backslash must be ruled out before the comparison,
    // or it would count as the later separator.
    if (slash == std::u16string_view::npos || (backslash != std::u16string_view::npos && backslash > slash))
        slash = backslash;
#endif
    std::u16string name(executablePath.substr(slash == std::u16string_view::npos ? 0 : slash + 1));
    name = name.substr(0, name.find(u'.'));  // the whole name when there is no dot
    // Starting at 1 keeps the first character's case and skips an empty name.
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = toLower(name[i]);
    return name;
}

}  // namespace tessor
