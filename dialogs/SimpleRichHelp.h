#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QTextEdit;

// The Help window: the built-in help document "CHKHELP" in an editable text box that fills the
// window. The document is loaded once, when the window is created, so what the user types
// stays until the program ends and is never saved.
class THelpBox : public QDialog {
    Q_OBJECT
public:
    explicit THelpBox(QWidget* parent = nullptr);

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Exit1;
    QTextEdit* RichEdit1;

    void FormCreate();
    void Exit1Click();

    // Lays the whole document out at the text box's present width now,
    // whatever width an earlier layout was made at.
    void LayOutAtBoxWidth();

protected:
    // Every showing opens centred on the screen that shows the main window,
    // with the document laid out at the box's width.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Created when Help > Contents is first chosen; lives until the program ends.
extern THelpBox* HelpBox;
