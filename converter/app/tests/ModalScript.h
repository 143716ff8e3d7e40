// Answers the modal dialogs and message boxes that a command opens, one after
// another, as the user would: it watches for the active modal window, records
// what it shows and then plays the next scripted answer on it.
#pragma once

#include "FontMainForm.h"
#include "Unit2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

class ModalScript {
public:
    // What a modal window showed when its answer came.
    struct Shown {
        QString kind;        // "file", "message", "error", "question" or "title"
        QString objectName;  // OpenDialog1, ..., MessageBox, ErrorBox, Form2
        QString title;       // window caption
        QString text;        // message text, or the title dialog's field
        // File dialogs
        QString directory;
        QStringList filters;
        QString defaultSuffix;
        bool save = false;
        bool confirmsOverwrite = false;
        // Message boxes
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    ModalScript()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    ~ModalScript() { EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answers were not used"; }

    // File dialogs: type `path` into the name field and accept; or cancel.
    ModalScript &choose(const QString &path)
    {
        return then([this, path](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr) << "expected a file dialog";
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // A dialog shown again still has the earlier choice selected in
            // its list, which would win over the typed name; a user typing
            // into the field (it has the focus then) drops it.
            if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
                list->clearSelection();
            name->setText(path);
            // The dialog's Open or Save button, enabled by the typed name.
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QPushButton *accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                                  : QDialogButtonBox::Open);
            ASSERT_NE(accept, nullptr);
            ASSERT_TRUE(accept->isEnabled());
            // Pressed from the event loop, not from inside this answer: the
            // dialog may open a box of its own (the question before a file is
            // replaced), which must be answered like any other.
            pending_ = true;
            QMetaObject::invokeMethod(accept, &QPushButton::click, Qt::QueuedConnection);
        });
    }
    ModalScript &cancel()
    {
        return then([](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr) << "expected a file dialog";
            dialog->reject();
        });
    }
    // Message boxes: press OK.
    ModalScript &ok()
    {
        return then([](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr) << "expected a message box";
            box->button(QMessageBox::Ok)->click();
        });
    }
    // The question before a save dialog replaces an existing file: Yes or No.
    ModalScript &replace() { return press(QMessageBox::Yes); }
    ModalScript &keepOld() { return press(QMessageBox::No); }
    // The title dialog: type `text` and press "Set font name"; or close it
    // through the system's close command.
    ModalScript &setTitle(const QString &text)
    {
        return then([text](QWidget *w) {
            auto *form2 = qobject_cast<tessor::TForm2 *>(w);
            ASSERT_NE(form2, nullptr) << "expected the title dialog";
            form2->Edit1->setText(text);
            form2->btnSetName->click();
        });
    }
    ModalScript &closeTitle()
    {
        return then([](QWidget *w) {
            auto *form2 = qobject_cast<tessor::TForm2 *>(w);
            ASSERT_NE(form2, nullptr) << "expected the title dialog";
            form2->close();
        });
    }

    // Any other answer, played on the modal window.
    using Answer = std::function<void(QWidget *)>;
    ModalScript &then(Answer answer)
    {
        answers_.push_back(std::move(answer));
        return *this;
    }

    std::vector<Shown> shown;

    // The texts of the message boxes and error reports, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const Shown &s : shown)
            if (s.kind == QLatin1String("message") || s.kind == QLatin1String("error"))
                texts << s.text;
        return texts;
    }
    const Shown *find(const QString &objectName) const
    {
        for (const Shown &s : shown)
            if (s.objectName == objectName)
                return &s;
        return nullptr;
    }

private:
    ModalScript &press(QMessageBox::StandardButton button)
    {
        return then([button](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr) << "expected a question";
            ASSERT_NE(box->button(button), nullptr) << "the question has no such button";
            box->button(button)->click();
        });
    }

    void poll()
    {
        if (answered_ && !answered_->isVisible())
            answered_ = nullptr;  // closed; the same dialog may be shown again
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == answered_)
            return;
        answered_ = w;
        shown.push_back(describe(w));
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected " << shown.back().kind.toStdString() << " \""
                          << shown.back().title.toStdString() << "\": \"" << shown.back().text.toStdString() << '"';
            dismiss(w);
            return;
        }
        const Answer answer = std::move(answers_.front());
        answers_.pop_front();
        pending_ = false;
        answer(w);
        if (!pending_ && w == QApplication::activeModalWidget() && w->isVisible())
            dismiss(w);  // a failed answer must not leave the command waiting
    }

    static void dismiss(QWidget *w)
    {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->done(QDialog::Rejected);
        else
            w->close();
    }

    static Shown describe(QWidget *w)
    {
        Shown s;
        s.objectName = w->objectName();
        s.title = w->windowTitle();
        if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            s.kind = QStringLiteral("file");
            s.directory = dialog->directory().absolutePath();
            s.filters = dialog->nameFilters();
            s.defaultSuffix = dialog->defaultSuffix();
            s.save = dialog->acceptMode() == QFileDialog::AcceptSave;
            s.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            s.kind = box->button(QMessageBox::Yes) ? QStringLiteral("question")
                     : box->icon() == QMessageBox::Critical ? QStringLiteral("error")
                                                            : QStringLiteral("message");
            s.text = box->text();
            s.buttons = box->standardButtons();
            s.icon = box->icon();
        } else if (auto *form2 = qobject_cast<tessor::TForm2 *>(w)) {
            s.kind = QStringLiteral("title");
            s.text = form2->Edit1->text();
        }
        return s;
    }

    QTimer timer_;
    std::deque<Answer> answers_;
    QPointer<QWidget> answered_;
    bool pending_ = false;  // the last answer is still on its way
};
