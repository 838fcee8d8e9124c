#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The window of one invitation, for either side. Inviting, it shows the code
// large and selectable with a Copy button; joining, it takes the code typed
// or pasted, and Join works once the text holds one. Then both show each
// step in words while it goes on, with Cancel; a failure is shown with its
// reason and the player may try again from there (a new code, or the code
// typed afresh). It knows nothing of how the invitation is made: it is told
// the steps and says what the player chose.
class TInviteDialog : public QDialog {
    Q_OBJECT
public:
    enum class TSide { Inviting, Joining };
    enum class TPhase { Working, Failed };
    // Normal gives the normal form of a typed code, or nothing when it is none.
    TInviteDialog(QWidget* Parent, TSide Side,
                  std::function<std::optional<QString>(const QString&)> Normal);

    // The code of the invitation under way (inviting), shown and copied.
    void ShowCode(const QString& Code);
    // Where the invitation stands: Step in words, Detail (may be empty) the
    // part at work's own words; Failed: Step is the reason, and trying again
    // is offered.
    void ShowStep(const QString& Step, const QString& Detail, TPhase Phase);

    QLabel* Intro = nullptr;
    QLineEdit* CodeBox = nullptr;
    QPushButton* CopyButton = nullptr;
    QLabel* StepIcon = nullptr; // a warning beside a failure
    QLabel* StepText = nullptr;
    QLabel* DetailText = nullptr;
    QProgressBar* Busy = nullptr;
    QPushButton* AgainButton = nullptr; // inviting: a new invitation; joining: Join
    QPushButton* CancelButton = nullptr;

signals:
    // Joining: the player chose Join with Code (in its normal form);
    // inviting: the player asked for a new invitation after a failure.
    void Begin(const QString& Code);
    // The player cancelled, or closed the window, while it was under way.
    void Cancelled();

protected:
    void reject() override;

private:
    void CodeEdited();

    TSide FSide;
    std::function<std::optional<QString>(const QString&)> FNormal;
    bool FWorking = false;
};
