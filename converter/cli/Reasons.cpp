/*
 * Turns error numbers and exceptions into exit statuses and message texts, and formats sizes for
 * reports. The functions keep no state; two of them ask the file system for a file's size and
 * carry on without it when that fails.
 */
#include "Reasons.h"

#include "ByteFiles.h"
#include "Cli.h"
#include "FontJobs.h"
#include "file_system.h"
#include "gem_format.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tessor::cli {

int StatusOfError(int err)
{
    return err == EINVAL || err == EFBIG || err == ENOMEM ? exitRefused : exitIoError;
}

int WorseStatus(int a, int b)
{
    // Severity is ranked here, so the result does not hang on the statuses' numeric values; any
    // status not listed counts as worst.
    const auto rank = [](int status) {
        switch (status) {
        case exitDone: return 0;
        case exitRefused: return 1;
        case exitIoError: return 2;
        default: return 3;  // exitUsage
        }
    };
    return rank(a) >= rank(b) ? a : b;
}

std::string LoadFailureReason(const std::string &path, int err)
{
    std::optional<std::uint64_t> size;
    if (err == EINVAL) {
        std::error_code ec;
        const std::uintmax_t bytes = std::filesystem::file_size(gem::path_from_utf8(path), ec);
        if (!ec)
            size = bytes;
    }
    return LoadFailureText(err, size);
}

std::string FailureText(const CommandError &error)
{
    if (const auto *io = dynamic_cast<const IoError *>(&error); io && io->systemError())
        return gem::error_text(io->systemError());
    return ErrorReportText(error.what());
}

std::string Thousands(std::uintmax_t n)
{
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 gets one at i = 1 and
        // i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string SizeText(const std::string &path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(gem::path_from_utf8(path), ec);
    return ec ? std::string("no size") : Thousands(size);
}

}  // namespace tessor::cli
