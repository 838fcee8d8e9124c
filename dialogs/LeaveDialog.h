#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The question asked before the player gives up a game in progress: leaving
// it (with or without resigning it first) or resigning it. It never waits in
// an event loop of its own: open() shows it and finished() brings the
// answer, as a TAnswer. Cancel is the default button, and Escape answers it.
class TLeaveDialog : public QDialog {
    Q_OBJECT
public:
    // What is asked: leaving, where the game may also be resigned first and
    // is otherwise kept to go on with later (ResignOrLeave) or not kept
    // (ResignOrLeaveUnkept); or only leaving (the opponent's program cannot
    // be told of a resignation); or resigning and staying.
    enum class TKind { ResignOrLeave, ResignOrLeaveUnkept, Leave, Resign };
    // The finished() codes; Cancel is the code of Escape and of closing the dialog.
    enum TAnswer { Cancel = QDialog::Rejected, Leave = 2, ResignAndLeave, Resign };

    TLeaveDialog(QWidget* Parent, TKind Kind);

    TKind Kind() const { return FKind; }

    QLabel* Text = nullptr;
    // Null where Kind does not offer them.
    QPushButton* ResignButton = nullptr; // "Resign and leave", or "Resign"
    QPushButton* LeaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    TKind FKind;
};
