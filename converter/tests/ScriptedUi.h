// A Ui for tests: answers dialogs from scripts, in order, and records every
// message, error, field change, dialog and process start.
#pragma once

#include "Ui.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

struct ScriptedUi : tessor::Ui {
    struct Start {
        std::string program, argument, workingDir;
    };

    // File dialog answers in order; std::nullopt cancels.
    std::deque<std::optional<std::string>> answers;
    // Title dialog answers in order; when none is left the user presses
    // "Set font name" on the text shown.
    std::deque<tessor::TitleDialogResult> titleAnswers;

    std::vector<tessor::FileDialogSetup> dialogs;
    std::vector<std::string> messages;  // texts of message boxes, in order
    std::vector<tessor::MessageKind> kinds;
    std::vector<std::string> errors;    // error reports
    std::vector<std::u16string> titlesShown;
    std::vector<Start> starts;
    std::u16string field;               // the font name field
    std::vector<std::u16string> fieldChanges;
    bool closed = false;

    std::optional<std::string> runFileDialog(const tessor::FileDialogSetup &setup) override
    {
        dialogs.push_back(setup);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << setup.title << "\"";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(const std::string &text, tessor::MessageKind kind) override
    {
        messages.push_back(text);
        kinds.push_back(kind);
    }
    void showError(const std::string &text) override { errors.push_back(text); }
    std::u16string fontName() override { return field; }
    void setFontName(const std::u16string &text) override
    {
        field = text;
        fieldChanges.push_back(text);
    }
    tessor::TitleDialogResult runTitleDialog(const std::u16string &text) override
    {
        titlesShown.push_back(text);
        if (titleAnswers.empty())
            return {text, true};
        auto answer = titleAnswers.front();
        titleAnswers.pop_front();
        return answer;
    }
    void startProgram(const std::string &program, const std::string &argument, const std::string &workingDir) override
    {
        starts.push_back({program, argument, workingDir});
    }
    void closeMainWindow() override { closed = true; }
};
