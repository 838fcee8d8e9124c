#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Shows the code of the private game this copy has started, to be passed to
// the friend who joins: the code, selectable, and a button that copies it.
// Not modal: the copy waits for its opponent meanwhile.
class TPrivateCodeDialog : public QDialog {
    Q_OBJECT
public:
    TPrivateCodeDialog(QWidget* Parent, const QString& Code);

    QLineEdit* CodeBox = nullptr;
    QPushButton* CopyButton = nullptr;
};
