#include "dialogs/LeaveDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TLeaveDialog::TLeaveDialog(QWidget* Parent, TKind Kind) : QDialog(Parent), FKind(Kind) {
    setObjectName(QStringLiteral("LeaveDialog"));
    const bool resigning = Kind == TKind::Resign;
    setWindowTitle(resigning ? tr("Resign") : tr("Leave the game"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size));
    icon->setAlignment(Qt::AlignTop);
    Text = new QLabel(resigning ? tr("Resign this game? Your opponent wins it.")
                                : tr("This game is not over yet."),
                      this);
    Text->setObjectName(QStringLiteral("LeaveText"));
    Text->setTextFormat(Qt::PlainText);
    Text->setWordWrap(true);
    // Wide enough for a short question on one line, in every language.
    Text->setMinimumWidth(Text->fontMetrics().averageCharWidth() * 52);
    row->addWidget(icon);
    row->addWidget(Text, 1);
    column->addLayout(row);
    setAccessibleDescription(Text->text());

    auto* buttons = new QDialogButtonBox(this);
    const auto add = [&](const QString& text, QDialogButtonBox::ButtonRole role,
                         const QString& name, const QString& description, TAnswer answer) {
        QPushButton* button = buttons->addButton(text, role);
        button->setAccessibleName(name);
        button->setAccessibleDescription(description);
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        return button;
    };
    const bool offersResign = Kind == TKind::ResignOrLeave || Kind == TKind::ResignOrLeaveUnkept;
    if (offersResign)
        ResignButton = add(tr("&Resign and leave"), QDialogButtonBox::DestructiveRole,
                           tr("Resign and leave"),
                           tr("You lose this game, your opponent wins it, and Dramlet closes"),
                           ResignAndLeave);
    if (Kind == TKind::Resign)
        ResignButton = add(tr("&Resign"), QDialogButtonBox::DestructiveRole, tr("Resign"),
                           tr("You lose this game and your opponent wins it"), Resign);
    if (Kind == TKind::ResignOrLeave)
        LeaveButton = add(tr("&Leave (the game can be resumed later)"),
                          QDialogButtonBox::AcceptRole,
                          tr("Leave (the game can be resumed later)"),
                          tr("Dramlet closes and keeps the game; nobody's count changes"), Leave);
    if (Kind == TKind::Leave || Kind == TKind::ResignOrLeaveUnkept)
        LeaveButton = add(tr("&Leave"), QDialogButtonBox::AcceptRole, tr("Leave"),
                          tr("Dramlet closes; nobody's count changes"), Leave);
    CancelButton = add(tr("Cancel"), QDialogButtonBox::RejectRole, tr("Cancel"),
                       resigning ? tr("Go on with the game") : tr("Stay in the game"), Cancel);
    // The safe answer is the one Enter gives until another button takes the
    // focus, and the focus starts there.
    CancelButton->setDefault(true);
    column->addWidget(buttons);
    CancelButton->setFocus();
}
