/*
 * Puts a FormDesign on the screen as a Win32 window with its controls and rearranges it when the
 * display's resolution changes. create() makes the window, fonts and controls, and layout() gives
 * the controls their fonts and places. Procedure() ties the window handle to its object and passes
 * messages to handle() and on to handleShared(), which deals with clicks, drawing and colours.
 * fonts_, controls_ and design_.controls are parallel, so one index serves all three. Sizes are
 * kept as designed and scaled by dpi_, which must be current before fonts or places are computed.
 */
#include "FormWindow.h"

#include "Wide.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tessor::win32 {

namespace {

constexpr int firstControlId = 100;  // above the dialog manager's IDOK and IDCANCEL
constexpr int buttonInset = 5;        // designed pixels between a button's edge and its caption

const wchar_t *ControlClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return L"STATIC";
    case ControlKind::Button:
        return L"BUTTON";
    case ControlKind::Edit:
        return L"EDIT";
    }
    return L"STATIC";
}

DWORD ControlStyle(const ControlDesign &c)
{
    DWORD style = WS_CHILD | (c.hidden ? 0 : WS_VISIBLE);
    switch (c.kind) {
    case ControlKind::Label:
        return style | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
    case ControlKind::Button:
        return style | BS_OWNERDRAW | (c.hidden ? 0 : WS_TABSTOP);
    case ControlKind::Edit:
        return style | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
    }
    return style;
}

void DeleteFonts(const std::vector<HFONT> &fonts)
{
    for (HFONT f : fonts)
        if (f)
            DeleteObject(f);
}

}  // namespace

// The fallback is a system colour index such as COLOR_3DFACE, not a colour value; it serves
// Colour::Platform and any value the switch does not list.
COLORREF ColourValue(Colour colour, int fallback)
{
    switch (colour) {
    case Colour::Platform:
        return GetSysColor(fallback);
    case Colour::WindowText:
        return GetSysColor(COLOR_WINDOWTEXT);
    case Colour::Blue:
        return RGB(0, 0, 255);
    case Colour::Red:
        return RGB(255, 0, 0);
    case Colour::Aqua:
        return RGB(0, 255, 255);
    case Colour::GradientActiveCaption:
        return GetSysColor(COLOR_GRADIENTACTIVECAPTION);
    }
    return GetSysColor(fallback);
}

FormWindow::FormWindow(const FormDesign &design)
    : design_(design)
{
}

// The window goes first, because its controls still use the fonts and it paints with the brush.
// hwnd_ is already null if the window was destroyed earlier, as Procedure() clears it on
// WM_NCDESTROY.
FormWindow::~FormWindow()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
    freeFonts();
    if (background_)
        DeleteObject(background_);
}

HWND FormWindow::control(std::string_view name) const
{
    for (std::size_t i = 0; i < design_.controls.size() && i < controls_.size(); ++i)
        if (design_.controls[i].name == name)
            return controls_[i];
    return nullptr;
}

int FormWindow::scaled(int designed) const
{
    return ScaleDesigned(designed, dpi_, design_.dpi);
}

bool FormWindow::create(HINSTANCE instance, HICON icon, DWORD style, DWORD exStyle, HWND owner)
{
    const std::wstring className = Wide(design_.windowClass);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = className.c_str();
    // A second window of the same design finds its class registered already, which is no failure.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // Made before the window, since WM_ERASEBKGND fills with it. The class has no brush of its
    // own, so this one stays the object's to delete.
    background_ = CreateSolidBrush(ColourValue(design_.background, COLOR_3DFACE));

    // Created on the primary display; its resolution sizes everything.
    const std::wstring caption = Wide(design_.caption);
    // The last argument carries this object to Procedure(), which sets hwnd_ on WM_NCCREATE; that
    // is why the returned handle is only tested. The size of 100 by 100 is provisional until
    // setClientSize().
    if (!CreateWindowExW(exStyle, className.c_str(), caption.c_str(), style, 0, 0, 100, 100, owner, nullptr,
                         instance, this))
        return false;
    dpi_ = static_cast<int>(GetDpiForWindow(hwnd_));
    makeFonts();

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance,
                               nullptr);
    // Identifiers follow the order of the design: index 0 gets 100, index 2 gets 102. drawButton()
    // and handleShared() subtract firstControlId again to find the control.
    int id = firstControlId;
    for (const ControlDesign &c : design_.controls) {
        const std::wstring text = Wide(c.caption);
        const HWND h = CreateWindowExW(c.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0, ControlClass(c.kind),
                                       text.c_str(), ControlStyle(c), 0, 0, 0, 0, hwnd_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        controls_.push_back(h);
        if (c.kind == ControlKind::Edit)
            SendMessageW(h, EM_SETLIMITTEXT, 0, 0);  // no length limit
        if (tooltip_ && !c.hint.empty()) {
            std::wstring hint = Wide(c.hint);
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            // uId is a window handle rather than a number, and the tooltip watches that window's
            // mouse messages itself, so none need relaying.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = hwnd_;
            tool.uId = reinterpret_cast<UINT_PTR>(h);
            tool.lpszText = hint.data();
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    if (tooltip_)
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, scaled(480));
    setClientSize(0, 0);
    layout();
    return true;
}

// A negative height asks CreateFontW for a character height rather than a cell height. stretch is
// a percentage of the normal width; the caller owns the font returned.
HFONT FormWindow::makeFont(int height, bool bold, bool italic, int stretch) const
{
    const std::wstring face = Wide(designTypeface);
    const auto create = [&](int width) {
        return CreateFontW(-scaled(height), width, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, face.c_str());
    };
    const HFONT normal = create(0);
    if (stretch == 100)
        return normal;
    // A narrowed font: the normal one's average character width, scaled.
    TEXTMETRICW metrics{};
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, normal);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(normal);
    // An average width of 7 at 90 percent gives 630 / 100 = 6. The minimum of 1 matters because a
    // width of 0 would ask for the normal width again.
    return create(std::max(1L, metrics.tmAveCharWidth * stretch / 100));
}

// Appends to fonts_, so takeFonts() must have emptied it if fonts existed before. A control
// without a height of its own gets a null entry, which stands for windowFont_.
void FormWindow::makeFonts()
{
    windowFont_ = makeFont(design_.fontHeight, false, false);
    for (const ControlDesign &c : design_.controls)
        fonts_.push_back(c.fontHeight ? makeFont(c.fontHeight, c.bold, c.italic) : nullptr);
}

// Narrows the font of a one-line caption that is too wide, putting the result in fonts_ and the
// font it displaces in replaced. The control may still hold the displaced one, so the caller
// deletes it after WM_SETFONT.
void FormWindow::fitCaption(std::size_t index, RECT &place, std::vector<HFONT> &replaced)
{
    const ControlDesign &c = design_.controls[index];
    if (!c.keepsOneLine() || !c.fontHeight)
        return;
    const std::wstring text = Wide(c.caption);
    const auto widthOf = [&](HFONT font) {
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return static_cast<int>(size.cx);
    };
    const int room = place.right - place.left - (c.kind == ControlKind::Button ? 2 * scaled(buttonInset) : 0);
    const int stretch = NarrowedStretch(room, [&](int s) {
        const HFONT font = makeFont(c.fontHeight, c.bold, c.italic, s);
        const int width = widthOf(font);
        DeleteObject(font);
        return width;
    });
    if (stretch != 100) {
        replaced.push_back(fonts_[index]);
        fonts_[index] = makeFont(c.fontHeight, c.bold, c.italic, stretch);
    }
    // A label still too wide grows about its designed centre.
    const int needed = widthOf(fonts_[index]);
    // A label from 100 to 200 that needs 130 pixels has its centre at 150 and comes to lie from 85
    // to 215. Buttons keep their width.
    if (c.kind == ControlKind::Label && needed > place.right - place.left) {
        const LONG centre = (place.left + place.right) / 2;
        place.left = centre - needed / 2;
        place.right = place.left + needed;
    }
}

// Hands all fonts to the caller and leaves none behind, so that makeFonts() can start afresh while
// the controls still hold the old ones.
std::vector<HFONT> FormWindow::takeFonts()
{
    std::vector<HFONT> fonts = std::move(fonts_);
    fonts_.clear();
    fonts.push_back(std::exchange(windowFont_, nullptr));
    return fonts;
}

void FormWindow::freeFonts()
{
    DeleteFonts(takeFonts());
}

// The design gives the inner area, so the frame is added for the window's own styles at dpi_. The
// rectangle may then start at negative coordinates, and only its differences are used.
void FormWindow::setClientSize(int x, int y)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    RECT r{0, 0, scaled(design_.clientWidth), scaled(design_.clientHeight)};
    AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi_));
    SetWindowPos(hwnd_, nullptr, x, y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::centreOnDesktop()
{
    RECT window;
    GetWindowRect(hwnd_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &work = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::layout()
{
    // A font a control holds is deleted only once the control has its new one.
    std::vector<HFONT> replaced;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlDesign &c = design_.controls[i];
        // Edges are scaled rather than widths, so two controls that meet in the design still meet
        // after rounding.
        RECT place{scaled(c.left), scaled(c.top), scaled(c.left + c.width), scaled(c.top + c.height)};
        fitCaption(i, place, replaced);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i] ? fonts_[i] : windowFont_), FALSE);
        SetWindowPos(controls_[i], nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(controls_[i], nullptr, TRUE);
    }
    DeleteFonts(replaced);
}

void FormWindow::drawButton(const DRAWITEMSTRUCT &item)
{
    // An identifier below firstControlId wraps to a huge unsigned number, 99 giving 4294967295,
    // and is turned away by the range test.
    const auto index = static_cast<std::size_t>(item.CtlID - firstControlId);
    if (index >= design_.controls.size())
        return;
    const ControlDesign &c = design_.controls[index];
    const HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    const std::wstring text = WindowText(item.hwndItem);
    const HGDIOBJ oldFont = SelectObject(dc, fonts_[index] ? fonts_[index] : windowFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColourValue(c.textColour, COLOR_BTNTEXT));
    RECT room = r;
    InflateRect(&room, -scaled(buttonInset), -scaled(3));
    if (pushed)
        OffsetRect(&room, 1, 1);
    if (c.wordWrap) {
        // The wrapped lines, centred as a block.
        RECT needed = room;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        const LONG height = needed.bottom - needed.top;
        // With 40 pixels of room and 26 of text the block moves down by 7. Text taller than the
        // room starts at its top instead of above it.
        room.top += std::max(0L, (room.bottom - room.top - height) / 2);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, DT_WORDBREAK | DT_CENTER);
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    SelectObject(dc, oldFont);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -scaled(3), -scaled(3));
        DrawFocusRect(dc, &focus);
    }
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    return handleShared(message, wParam, lParam);
}

LRESULT FormWindow::handleShared(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int index = LOWORD(wParam) - firstControlId;
        // BN_CLICKED is 0, the same code as a label's STN_CLICKED, so the control's kind is tested
        // too. IDOK is 1 and gives index -99, which is refused.
        if (HIWORD(wParam) == BN_CLICKED && index >= 0 && static_cast<std::size_t>(index) < design_.controls.size()
            && design_.controls[static_cast<std::size_t>(index)].kind == ControlKind::Button)
            clicked(design_.controls[static_cast<std::size_t>(index)]);
        return 0;
    }
    case WM_DRAWITEM:
        drawButton(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        // lParam names the control about to paint. The text background is set to match the
        // returned brush, or the letters would stand in boxes of another colour.
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i] != reinterpret_cast<HWND>(lParam))
                continue;
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ColourValue(design_.controls[i].textColour, COLOR_WINDOWTEXT));
            if (message == WM_CTLCOLOREDIT) {
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            SetBkColor(dc, ColourValue(design_.background, COLOR_3DFACE));
            return reinterpret_cast<LRESULT>(background_);
        }
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
        return 1;
    }
    case WM_DPICHANGED: {
        // Everything at the new resolution, where the system suggests. The
        // controls keep their old fonts (and may paint with them, when the
        // window's new size reaches them) until layout() gives them the new.
        dpi_ = HIWORD(wParam);
        // Comes before makeFonts(), which would overwrite windowFont_ and append to fonts_ after
        // the old entries.
        const std::vector<HFONT> old = takeFonts();
        makeFonts();
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        // Only the suggested position is used; the size comes from the design at the new dpi_.
        setClientSize(suggested->left, suggested->top);
        if (tooltip_)
            SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, scaled(480));
        layout();
        DeleteFonts(old);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<FormWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<FormWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, WM_GETMINMAXINFO for one, can arrive before the pointer is stored and get
    // default handling.
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message a window gets. Detaching here keeps the destructor from destroying the
    // window a second time.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

}  // namespace tessor::win32
