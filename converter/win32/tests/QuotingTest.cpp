// The viewer's argument survives the trip through a command line: what
// QuotedArgument makes is parsed back, by the rules every program's run time
// follows, into exactly the argument given.
#include "WinUi.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

namespace {

TEST(QuotedArgument, ParsesBackIntoTheOneArgument)
{
    const std::wstring cases[] = {
        L"fonts.tmp",
        L"C:\\Fonts\\with blanks\\font.fnt",
        L"C:\\Шрифты мои\\шрифт 8x16.fnt",
        L"C:\\folder with blank\\",  // a backslash before the closing quote
        L"\\\\server\\share\\a b.fnt",
        L"quote\"inside",
        L"backslashes\\\\\"before a quote",
        L"tab\there",
        L"",
    };
    for (const std::wstring &argument : cases) {
        const std::wstring commandLine = L"glyphvue.exe " + tessor::win32::QuotedArgument(argument);
        int count = 0;
        LPWSTR *parsed = CommandLineToArgvW(commandLine.c_str(), &count);
        ASSERT_NE(parsed, nullptr);
        ASSERT_EQ(count, 2) << commandLine.size();
        EXPECT_EQ(std::wstring(parsed[1]), argument);
        LocalFree(parsed);
    }
}

TEST(DialogFilter, PartsEndInNulAndTheWholeInASecondOne)
{
    EXPECT_EQ(tessor::win32::DialogFilter("Atari XKR keyboard files|*.kbd|All files|*.*"),
              std::wstring(L"Atari XKR keyboard files\0*.kbd\0All files\0*.*\0\0", 46));
}

}  // namespace
