/*
 * Converts text between UTF-8, UTF-16 and wchar_t strings and reads window texts; the UTF-8
 * conversions call the API twice, first for the length and then to fill the buffer.
 */
#include "Wide.h"

#include <windows.h>

namespace tessor::win32 {

std::wstring Wide(std::string_view utf8)
{
    // MultiByteToWideChar fails on a length of zero, so empty text returns early.
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::wstring Wide(std::u16string_view utf16)
{
    return {utf16.begin(), utf16.end()};  // wchar_t is a UTF-16 code unit here
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::u16string Utf16(std::wstring_view wide)
{
    return {wide.begin(), wide.end()};
}

std::wstring WindowText(void *hwnd)
{
    const HWND h = static_cast<HWND>(hwnd);
    // One extra unit holds the terminating NUL: for "abc" the buffer has 4 units, GetWindowTextW
    // returns 3, and the resize drops the NUL.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace tessor::win32
