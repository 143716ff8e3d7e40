// A window built from a designed form: its controls with their fonts,
// colours and hints, placed at the display's resolution and placed anew when
// the window moves to a display of another resolution. Buttons are drawn here
// so that their captions can be coloured and wrapped as designed.
#pragma once

#include "Forms.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tessor::win32 {

// The RGB value of a designed colour; `fallback` stands for Colour::Platform.
COLORREF ColourValue(Colour colour, int fallback);

class FormWindow {
public:
    FormWindow(const FormWindow &) = delete;
    FormWindow &operator=(const FormWindow &) = delete;
    virtual ~FormWindow();

    HWND hwnd() const { return hwnd_; }
    // The control of that name in the form's design.
    HWND control(std::string_view name) const;
    int dpi() const { return dpi_; }
    // Designed pixels at the window's resolution.
    int scaled(int designed) const;

    // Moves the window to the centre of its display's work area.
    void centreOnDesktop();

protected:
    explicit FormWindow(const FormDesign &design);

    // Creates the window (hidden) with its controls, at the resolution of
    // the display it is created on, with the designed client size.
    bool create(HINSTANCE instance, HICON icon, DWORD style, DWORD exStyle, HWND owner);

    // Messages of the derived window; the rest go to handleShared.
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // A click on one of the form's buttons.
    virtual void clicked(const ControlDesign &) {}
    // Places the controls for the current resolution and client size.
    virtual void layout();

    // WM_DRAWITEM, WM_CTLCOLOR*, WM_DPICHANGED and the default handling.
    LRESULT handleShared(UINT message, WPARAM wParam, LPARAM lParam);

    const FormDesign &design_;
    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void makeFonts();
    // A control's font at the current resolution, narrowed to `stretch`
    // percent of its normal width.
    HFONT makeFont(int height, bool bold, bool italic, int stretch = 100) const;
    // Narrows the font of a one-line caption that does not fit its control;
    // the font it replaces goes to `replaced`, to be deleted once the
    // control no longer holds it.
    void fitCaption(std::size_t index, RECT &place, std::vector<HFONT> &replaced);
    // The fonts made, handed over to the caller (to delete once no control
    // holds them), and none left.
    std::vector<HFONT> takeFonts();
    void freeFonts();
    void setClientSize(int x, int y);
    void drawButton(const DRAWITEMSTRUCT &item);

    std::vector<HWND> controls_;  // in the design's order
    std::vector<HFONT> fonts_;    // each control's font at the current resolution
    HFONT windowFont_ = nullptr;
    HBRUSH background_ = nullptr;
    HWND tooltip_ = nullptr;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
};

}  // namespace tessor::win32
