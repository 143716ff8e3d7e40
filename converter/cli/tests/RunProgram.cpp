/*
 * Starts a program with its output and error streams sent to two temporary files, waits for it to
 * end, then reads the files back and deletes them. Files rather than pipes mean that a program
 * writing a lot to both streams cannot block on a full pipe. The Windows branch builds a quoted
 * command line and passes settings through its own environment; the other branch forks and
 * prepares the child before execv. Both leave the status at -1 unless they obtain an exit code.
 */
#include "RunProgram.h"

#include "file_system.h"

#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string Slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

#ifdef _WIN32
std::wstring Wide(const std::string &utf8)
{
    return gem::path_from_utf8(utf8).wstring();
}

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::wstring Quoted(const std::wstring &arg)
{
    // An empty argument still needs quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: n of them become 2n + 1 there, the last
        // escaping the quote, and stay n before other characters. So a\"b turns into a\\\"b inside
        // the quotes.
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    // The closing quote follows, so trailing backslashes are doubled to keep them from escaping
    // it.
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

HANDLE Inheritable(const fs::path &path, DWORD access, DWORD disposition)
{
    // TRUE makes the handle inheritable, without which the child could not use it as a standard
    // stream.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

}  // namespace

ProgramRun RunProgram(const fs::path &program, const std::vector<std::string> &args, const fs::path &dir,
                      const std::vector<std::string> &env)
{
    ProgramRun run;
    const fs::path outFile = fs::temp_directory_path() / ("run-out-" + std::to_string(std::random_device{}()));
    const fs::path errFile = fs::path(outFile) += ".err";
#ifdef _WIN32
    std::wstring commandLine = Quoted(program.wstring());
    for (const std::string &a : args)
        commandLine += L" " + Quoted(Wide(a));
    // CreateProcessW gets no environment block below, so the child copies this process's
    // variables, which must be set before it starts.
    for (const std::string &setting : env) {
        const auto eq = setting.find('=');
        SetEnvironmentVariableW(Wide(setting.substr(0, eq)).c_str(), Wide(setting.substr(eq + 1)).c_str());
    }
    HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = Inheritable(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = Inheritable(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // The command line is passed as a writable buffer because CreateProcessW may modify it.
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code))
            run.status = static_cast<int>(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    for (const std::string &setting : env)
        SetEnvironmentVariableW(Wide(setting.substr(0, setting.find('='))).c_str(), nullptr);
#else
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child leaves by _exit, which skips the exit handlers and buffered output it copied
        // from the parent.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(dir.c_str()) != 0)
            _exit(127);
        // putenv keeps the pointer instead of copying; `env` stays alive until execv replaces the
        // process.
        for (const std::string &setting : env)
            putenv(const_cast<char *>(setting.c_str()));
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        // A relative program path is resolved from `dir`, since chdir came first.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    // A child ended by a signal has no exit status, so -1 stays.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
#endif
    run.out = Slurp(outFile);
    run.err = Slurp(errFile);
    // With an error code, a failed removal does not throw and lose the result.
    std::error_code ec;
    fs::remove(outFile, ec);
    fs::remove(errFile, ec);
    return run;
}
