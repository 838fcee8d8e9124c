#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About window: product name, version and the makers' lines on a white panel, and an OK
// button that Enter presses. The caller sets ProductName and Version before each showing.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Credit;
    QLabel* Copyright;
    QLabel* WebAddress;
    QPushButton* OKButton;

    // Builds the caption from the fixed word "About" and the product name, on every showing.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

// Made on the main window when it is first asked for; lives until the program ends.
extern TAboutBox* AboutBox;
