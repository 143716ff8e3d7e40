/*
 * Shows the converter's main window and turns clicks on its buttons into FontMain commands.
 * FormWindow creates the controls and passes each click to clicked(), which picks the command by
 * the button's name in the design. Painting is taken over here: background erasing is suppressed,
 * and paint() draws the picture stretched over the client area or, without a picture, passes the
 * erasing on to handleShared.
 */
#include "MainWindow.h"

#include "ByteFiles.h"
#include "Resources.h"

namespace tessor::win32 {

MainWindow::MainWindow()
    : FormWindow(form1Design)
{
}

MainWindow::~MainWindow()
{
    if (picture_)
        DeleteObject(picture_);
}

bool MainWindow::create(HINSTANCE instance)
{
    // A failed load leaves picture_ null and does not stop the creation; paint() checks for it.
    picture_ = static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    const HICON icon = LoadIconW(instance, L"IDI_ICON1");
    // A fixed-size dialog-style window with a close box only.
    if (!FormWindow::create(instance, icon, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                            WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, nullptr))
        return false;
    centreOnDesktop();
    SetFocus(control("btnOpen"));
    return true;
}

void MainWindow::paint()
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    BITMAP bm{};
    if (picture_ && GetObjectW(picture_, sizeof bm, &bm)) {
        // Stretched to the whole client area, proportions not kept.
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(source, picture_);
        SetStretchBltMode(dc, HALFTONE);
        // After HALFTONE is set, Windows requires the brush origin to be set again, or brushes may
        // be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        // The picture must be out of the memory DC, since a bitmap still selected into one cannot
        // be deleted by the destructor.
        SelectObject(source, old);
        DeleteDC(source);
    } else {
        handleShared(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the picture covers the whole client area
    case WM_PAINT:
        paint();
        return 0;
    case WM_DESTROY:
        // Ends the program's message loop with exit code 0.
        PostQuitMessage(0);
        return 0;
    default:
        return handleShared(message, wParam, lParam);
    }
}

void MainWindow::clicked(const ControlDesign &button)
{
    // Null until setCommands and again after the message loop; a click then does nothing.
    if (!fontMain_)
        return;
    FontMain &m = *fontMain_;
    const std::string_view name = button.name;
    if (name == "btnOpen")
        m.btnOpenClick();
    else if (name == "btnExit")
        m.btnExitClick();
    else if (name == "btnXKR2GDOS")
        m.btnXKR2GDOSClick();
    else if (name == "btnGDOS2XKR")
        m.btnGDOS2XKRClick();
    else if (name == "btnKbdToTbl")
        m.btnKbdToTblClick();
    else if (name == "btnMiNTToXKR")
        m.btnMiNTToXKRClick();
    else if (name == "btnFontName")
        m.BtnFontNameClick();
    else if (name == "btnGDOSTitle") {
        // Commands call this inside their own error handling; a click on the
        // hidden button (it has none) reports the same way.
        try {
            m.btnGDOSTitleClick();
        } catch (const CommandError &error) {
            if (ui_)
                ui_->showError(ErrorReportText(error.what()));
        }
    }
}

}  // namespace tessor::win32
