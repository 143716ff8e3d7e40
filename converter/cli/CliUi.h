// The converter's Ui for tessor-cli: every dialog is answered from the
// command line, and what the desktop program would show in a message box
// goes to the error stream.
#pragma once

#include "Ui.h"

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace tessor::cli {

// Thrown from the title dialog when the command asks for the title a second
// time: the command line holds one answer only, so the command ends there.
class TitleRefused : public std::runtime_error {
public:
    TitleRefused() : std::runtime_error("title refused") {}
};

class CliUi : public Ui {
public:
    explicit CliUi(std::FILE *err) : err_(err) {}

    // The answer of a file dialog; a dialog without one is cancelled.
    void answer(DialogId dialog, std::string path) { answers_[dialog] = std::move(path); }
    // The text typed into the title dialog; without one the proposed title is kept.
    void answerTitle(std::u16string title) { title_ = std::move(title); }

    // 0 when the command ran through; 1 when it refused its input (a problem
    // message, a refused title); 3 when a file operation failed.
    int exitStatus() const;

    std::optional<std::string> runFileDialog(const FileDialogSetup &setup) override;
    void showMessage(const std::string &text, MessageKind kind) override;
    void showError(const std::string &text) override;
    // "tessor-cli: FILE: TEXT": every I/O failure names its file.
    void showFileError(const std::string &file, const std::string &text) override;
    // A system error in the words of the font library's error_text, as
    // every other tessor-cli message words it.
    void showIoError(const std::string &file, const IoError &error) override;
    std::u16string fontName() override { return fontName_; }
    void setFontName(const std::u16string &text) override { fontName_ = text; }
    TitleDialogResult runTitleDialog(const std::u16string &text) override;
    void startProgram(const std::string &, const std::string &, const std::string &) override {}
    void closeMainWindow() override {}

    // Prints "tessor-cli: TEXT" on the error stream, each CR LF as a line feed.
    void say(const std::string &text);

private:
    std::FILE *err_;
    std::map<DialogId, std::string> answers_;
    std::optional<std::u16string> title_;
    std::u16string fontName_;
    int titleDialogs_ = 0;
    bool refused_ = false;
    bool failed_ = false;
};

}  // namespace tessor::cli
