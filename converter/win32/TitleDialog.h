// Unit Unit2: `Form2` of class TForm2, the title dialog "Set GDOS font name"
// on Win32. Created hidden after the main window and reused; shown modally,
// centred on the desktop, until "Set font name" or the system's close
// command ends it. Enter and Escape do nothing here.
#pragma once

#include "FormWindow.h"
#include "Ui.h"

namespace tessor::win32 {

class TitleDialog : public FormWindow {
public:
    TitleDialog();

    bool create(HINSTANCE instance, HWND owner);
    // Shows `text` in the field, runs the dialog modally and returns how it
    // was left.
    TitleDialogResult ShowModal(const std::u16string &text);

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void clicked(const ControlDesign &button) override;
    void layout() override;

private:
    void end(bool setPressed);

    HWND owner_ = nullptr;
    bool running_ = false;
    bool setPressed_ = false;
};

}  // namespace tessor::win32
