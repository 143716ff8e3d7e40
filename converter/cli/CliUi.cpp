#include "CliUi.h"

#include "ByteFiles.h"
#include "Reasons.h"
#include "file_system.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tessor::cli {

namespace {

// Prompts that only tell a dialog user which dialogs come next. On the
// command line the files are already named, so these are not printed; every
// other message is.
constexpr std::string_view dialogGuides[] = {
    "XKR keyboard file contain English and Russian  parts.\r\n"
    "So please set names to save both parts in separate *.tbl files!",
    "To create XKR keyboard layout files\r\nwe need to combine English *.tbl and Russian *.tbl files.",
};

}  // namespace

int CliUi::exitStatus() const
{
    if (failed_)
        return 3;
    return refused_ ? 1 : 0;
}

std::optional<std::string> CliUi::runFileDialog(const FileDialogSetup &setup)
{
    const auto it = answers_.find(setup.dialog);
    if (it == answers_.end())
        return std::nullopt;
    return it->second;
}

void CliUi::showMessage(const std::string &text, MessageKind kind)
{
    if (kind == MessageKind::Problem)
        refused_ = true;
    for (std::string_view guide : dialogGuides)
        if (text == guide)
            return;
    say(text);
}

void CliUi::showError(const std::string &text)
{
    failed_ = true;
    say(text);
}

void CliUi::showFileError(const std::string &file, const std::string &text)
{
    failed_ = true;
    // The converter works with full paths; the user knows the file by the
    // name given on the command line.
    std::string name = file;
    const std::filesystem::path full = gem::path_from_utf8(file);
    for (const auto &[dialog, given] : answers_) {
        std::error_code ec;
        if (std::filesystem::absolute(gem::path_from_utf8(given), ec) == full && !ec)
            name = given;
    }
    say(name + ": " + text);
}

void CliUi::showIoError(const std::string &file, const IoError &error)
{
    showFileError(file, FailureText(error));
}

TitleDialogResult CliUi::runTitleDialog(const std::u16string &text)
{
    // The second showing follows the title-length message.
    if (++titleDialogs_ > 1) {
        refused_ = true;
        throw TitleRefused();
    }
    return {title_.value_or(text), true};
}

void CliUi::say(const std::string &text)
{
    std::string line = "tessor-cli: ";
    line.reserve(line.size() + text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i];
    }
    line += '\n';
    std::fputs(line.c_str(), err_);
    std::fflush(err_);
}

}  // namespace tessor::cli
