// The converter's two windows as designed: the main window `Form1` and the
// title dialog `Form2`, each control with its place, size, caption, hint,
// font and colour, and the application title that captions every message
// box. The desktop programs (Qt on Linux, Win32 on Windows) build their
// windows from these tables, so every text and size is written once.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tessor {

// Colours by meaning; each front end knows its values (the system colours
// are the platform's own where it has them).
enum class Colour {
    Platform,               // the platform's default for the control
    WindowText,             // the system's window text colour
    Blue,                   // (0, 0, 255)
    Red,                    // (255, 0, 0)
    Aqua,                   // (0, 255, 255)
    GradientActiveCaption,  // the system colour of an active caption's gradient
};

enum class ControlKind { Label, Button, Edit };

struct ControlDesign {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;  // designed pixels
    std::string_view caption;      // UTF-8; blanks belong to it
    std::string_view hint;         // empty: none
    int fontHeight;                // character height in designed pixels; 0: the window's font
    bool bold;
    bool italic;
    Colour textColour;
    bool wordWrap;   // a button's caption may wrap onto several lines
    bool hidden;     // never shown and never takes the focus

    // The caption is meant for one line: a label, or a button too low for a
    // second line. Such a caption is narrowed when the typeface at hand is
    // wider than the designed one (see NarrowedStretch).
    bool keepsOneLine() const { return kind != ControlKind::Edit && (!wordWrap || height < 2 * fontHeight); }
};

struct FormDesign {
    std::string_view name;         // "Form1"
    std::string_view windowClass;  // "TForm1"
    std::string_view caption;
    int dpi;                       // design resolution: sizes scale by dpi / this
    int clientWidth, clientHeight;
    int fontHeight;                // the window's font (Tahoma)
    Colour background;
    // Creation order, which is also the tab order of the controls that take
    // the focus; later controls lie above earlier ones.
    std::span<const ControlDesign> controls;

    // The control of that name; throws std::out_of_range when there is none.
    const ControlDesign &control(std::string_view controlName) const;
};

// The main window, without its background picture `Image1`, which fills the
// whole client area under every control.
extern const FormDesign form1Design;
// The title dialog "Set GDOS font name". Its field `Edit1` is anchored on all
// four sides: it keeps its designed distances to the edges when the dialog is
// resized.
extern const FormDesign form2Design;

// The typeface of both windows.
inline constexpr std::string_view designTypeface = "Tahoma";

// `designed` pixels at a resolution of `dpi`, for a form designed at `designDpi`.
int ScaleDesigned(int designed, int dpi, int designDpi);

// The narrowest width, in percent of the typeface's normal width, that a
// one-line caption needs: 100 when it fits as designed, else the first of 95,
// 90, ... 75 at which `widthAt(stretch)` fits into `room`, and 75 when none does.
int NarrowedStretch(int room, const std::function<int(int stretch)> &widthAt);

// The application title, which captions every message box: the executable's
// file name after its last path separator ("/", and "\" on Windows), cut at
// its first dot, with every character after the first passed through
// `toLower` ("Tessor" for .../Tessor.exe). The front end supplies its
// platform's lower-casing.
std::u16string ApplicationTitle(std::u16string_view executablePath, char16_t (*toLower)(char16_t));

}  // namespace tessor
