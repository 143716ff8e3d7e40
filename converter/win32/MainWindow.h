// Unit FontMain, the window: `Form1` of class TForm1, the converter's main
// window on Win32. The background picture lies under the buttons and the font
// name field; each button runs the core's command of the same name.
#pragma once

#include "FontMain.h"
#include "FormWindow.h"

namespace tessor::win32 {

class MainWindow : public FormWindow {
public:
    MainWindow();
    ~MainWindow() override;

    // Creates the window, hidden, centred on the desktop.
    bool create(HINSTANCE instance);
    // The commands the buttons run, and the Ui they report through.
    void setCommands(FontMain *fontMain, Ui *ui)
    {
        fontMain_ = fontMain;
        ui_ = ui;
    }

    HWND Edit1() const { return control("Edit1"); }

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void clicked(const ControlDesign &button) override;

private:
    void paint();

    FontMain *fontMain_ = nullptr;
    Ui *ui_ = nullptr;
    HBITMAP picture_ = nullptr;
};

}  // namespace tessor::win32
