// Text between the converter's core (UTF-8 paths, UTF-16 titles) and the
// wide-character Win32 API.
#pragma once

#include <string>
#include <string_view>

namespace tessor::win32 {

std::wstring Wide(std::string_view utf8);
std::wstring Wide(std::u16string_view utf16);
std::string Utf8(std::wstring_view wide);
std::u16string Utf16(std::wstring_view wide);

// The text of a window or control.
std::wstring WindowText(void *hwnd);

}  // namespace tessor::win32
