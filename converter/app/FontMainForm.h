// Unit FontMain, the window: `Form1` of class TForm1, the converter's main
// window. One button per command, the font name field and the background
// picture; each button's click handler runs the command of the same name in
// tessor::FontMain through the window's QtUi.
#pragma once

#include "Controls.h"
#include "FontMain.h"
#include "QtUi.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tessor {

class TForm2;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(Places places, QWidget *parent = nullptr);
    ~TForm1() override;

    // The title dialog, created after the main window.
    void setTitleDialog(TForm2 *form2);

    QtUi &ui() { return ui_; }
    FontMain &fontMain() { return fontMain_; }

    // The controls, in the form's declaration order. The four file dialogs
    // (OpenDialog1, SaveDialog1, SaveDialog2, OpenDialog2) carry no settings
    // of their own, so QtUi makes each one when a command opens it.
    Button *btnOpen;
    Button *btnExit;
    QLabel *Image1;
    Button *btnXKR2GDOS;
    Button *btnGDOS2XKR;
    QLineEdit *Edit1;
    QLabel *Label1;
    Button *btnFontName;
    Button *btnGDOSTitle;
    Button *btnKbdToTbl;
    Button *btnMiNTToXKR;

public slots:
    void btnOpenClick();
    void btnExitClick();
    void btnXKR2GDOSClick();
    void btnGDOS2XKRClick();
    void BtnFontNameClick();
    void btnGDOSTitleClick();
    void btnKbdToTblClick();
    void btnMiNTToXKRClick();

private:
    QtUi ui_;
    FontMain fontMain_;
};

}  // namespace tessor
