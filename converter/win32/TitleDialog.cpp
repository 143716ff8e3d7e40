#include "TitleDialog.h"

#include "Wide.h"

#include <algorithm>

namespace tessor::win32 {

TitleDialog::TitleDialog()
    : FormWindow(form2Design)
{
}

bool TitleDialog::create(HINSTANCE instance, HWND owner)
{
    owner_ = owner;
    // A caption without system menu or title-bar buttons, and a sizing border.
    return FormWindow::create(instance, nullptr, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN,
                              WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, owner);
}

void TitleDialog::layout()
{
    FormWindow::layout();
    // The field keeps its designed distances to all four edges.
    const ControlDesign &edit = design_.control("Edit1");
    RECT client;
    GetClientRect(hwnd_, &client);
    const int left = scaled(edit.left);
    const int top = scaled(edit.top);
    const int right = scaled(design_.clientWidth - edit.left - edit.width);
    const int bottom = scaled(design_.clientHeight - edit.top - edit.height);
    SetWindowPos(control("Edit1"), nullptr, left, top, std::max(0L, client.right - left - right),
                 std::max(0L, client.bottom - top - bottom), SWP_NOZORDER | SWP_NOACTIVATE);
}

TitleDialogResult TitleDialog::ShowModal(const std::u16string &text)
{
    const HWND edit = control("Edit1");
    SetWindowTextW(edit, Wide(text).c_str());
    setPressed_ = false;
    running_ = true;
    centreOnDesktop();
    EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);

    MSG msg;
    while (running_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 1);  // for the main loop
            end(false);
            break;
        }
        if (!IsDialogMessageW(hwnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return {Utf16(WindowText(edit)), setPressed_};
}

void TitleDialog::end(bool setPressed)
{
    if (!running_)
        return;
    setPressed_ = setPressed;
    running_ = false;
    // The owner first, so that it becomes the active window again.
    EnableWindow(owner_, TRUE);
    ShowWindow(hwnd_, SW_HIDE);
}

LRESULT TitleDialog::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        end(false);  // closed without "Set font name": the main window's field keeps its text
        return 0;
    case WM_COMMAND:
        // The dialog manager turns Enter into IDOK and Escape into IDCANCEL;
        // the dialog has neither a default nor a cancel button.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            return 0;
        return handleShared(message, wParam, lParam);
    case WM_SIZE:
        layout();
        return 0;
    default:
        return handleShared(message, wParam, lParam);
    }
}

void TitleDialog::clicked(const ControlDesign &button)
{
    if (button.name == "btnSetName")
        end(true);
}

}  // namespace tessor::win32
