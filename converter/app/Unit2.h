// Unit Unit2: `Form2` of class TForm2, the title dialog "Set GDOS font name".
// The caller puts the proposed title into its field and shows it modally;
// "Set font name" copies the field into the main window's font name field
// and closes the dialog.
#pragma once

#include "Controls.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tessor {

class TForm1;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // Created hidden, after the main window, and reused for every showing.
    explicit TForm2(TForm1 &form1);
    ~TForm2() override;

    // Shows the dialog modally, centred on the desktop, until it closes.
    int ShowModal();
    // The last showing was ended by "Set font name".
    bool setPressed() const { return setPressed_; }

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    Button *btnSetName;

public slots:
    void btnSetNameClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TForm1 &form1_;
    bool setPressed_ = false;
};

}  // namespace tessor
