// Stands in for the viewer in the tests: records how it was started in
// viewer.log beside itself (UTF-8, one item a line): the number of
// arguments, each argument, its working directory, and the size of the file
// that its first argument names as seen from there (-1 when none).
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Utf8(const std::wstring &wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    namespace fs = std::filesystem;
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    wchar_t self[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    const fs::path dir = fs::path(self).parent_path();

    std::string log = std::to_string(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i)
        log += Utf8(argv[i]) + "\n";
    std::error_code ec;
    log += Utf8(fs::current_path(ec).wstring()) + "\n";
    long long size = -1;
    if (argc > 1) {
        const auto n = fs::file_size(fs::path(argv[1]), ec);
        if (!ec)
            size = static_cast<long long>(n);
    }
    log += std::to_string(size) + "\n";

    // Written under another name and renamed, so that a reader never sees half.
    {
        std::ofstream out(dir / L"viewer.log.part", std::ios::binary);
        out << log;
    }
    fs::rename(dir / L"viewer.log.part", dir / L"viewer.log", ec);
    return 0;
}
