#include "dialogs/InviteDialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TInviteDialog::TInviteDialog(QWidget* Parent, TSide Side,
                             std::function<std::optional<QString>(const QString&)> Normal)
    : QDialog(Parent), FSide(Side), FNormal(std::move(Normal)) {
    const bool inviting = Side == TSide::Inviting;
    setWindowTitle(inviting ? tr("Invite a friend") : tr("Join with a code"));
    auto* column = new QVBoxLayout(this);
    Intro = new QLabel(inviting ? tr("Give your friend this code. In their Dramlet they choose "
                                     "Game > Join with a code... and type it. Keep this window "
                                     "open until the game begins.")
                                : tr("The code your friend's Dramlet shows, such as "
                                     "7-crimson-harbor-tulip:"),
                       this);
    Intro->setTextFormat(Qt::PlainText);
    Intro->setWordWrap(true);
    column->addWidget(Intro);

    auto* codeRow = new QHBoxLayout;
    CodeBox = new QLineEdit(this);
    CodeBox->setObjectName(QStringLiteral("CodeBox"));
    CodeBox->setAccessibleName(tr("Invitation code"));
    QFont large = CodeBox->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(inviting);
    CodeBox->setFont(large);
    CodeBox->setMinimumWidth(CodeBox->fontMetrics().horizontalAdvance(u'm') * 18);
    CodeBox->setMaxLength(200);
    Intro->setBuddy(CodeBox);
    codeRow->addWidget(CodeBox, 1);
    if (inviting) {
        CodeBox->setReadOnly(true);
        CodeBox->setAlignment(Qt::AlignCenter);
        CopyButton = new QPushButton(tr("&Copy"), this);
        CopyButton->setObjectName(QStringLiteral("CopyButton"));
        CopyButton->setAccessibleName(tr("Copy the code"));
        CopyButton->setAutoDefault(false);
        connect(CopyButton, &QPushButton::clicked, this, [this] {
            QGuiApplication::clipboard()->setText(CodeBox->text());
            CopyButton->setText(tr("Copied"));
        });
        codeRow->addWidget(CopyButton);
    } else {
        CodeBox->setPlaceholderText(QStringLiteral("7-crimson-harbor-tulip"));
        connect(CodeBox, &QLineEdit::textChanged, this, &TInviteDialog::CodeEdited);
    }
    column->addLayout(codeRow);

    StepText = new QLabel(this);
    StepText->setObjectName(QStringLiteral("StepText"));
    StepText->setTextFormat(Qt::PlainText);
    StepText->setWordWrap(true);
    StepText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    DetailText = new QLabel(this);
    DetailText->setObjectName(QStringLiteral("DetailText"));
    DetailText->setTextFormat(Qt::PlainText);
    DetailText->setWordWrap(true);
    DetailText->setForegroundRole(QPalette::PlaceholderText);
    Busy = new QProgressBar(this);
    Busy->setRange(0, 0); // no end known: it only shows that work goes on
    Busy->setTextVisible(false);
    Busy->setAccessibleName(tr("Under way"));
    StepIcon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    StepIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize));
    StepIcon->setAlignment(Qt::AlignTop);
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(StepIcon);
    stepRow->addWidget(StepText, 1);
    column->addSpacing(6);
    column->addLayout(stepRow);
    column->addWidget(DetailText);
    column->addWidget(Busy);
    column->addStretch(1);
    StepIcon->hide();
    StepText->hide();
    DetailText->hide();
    Busy->hide();

    auto* buttons = new QDialogButtonBox(this);
    AgainButton = buttons->addButton(inviting ? tr("Invite &again") : tr("&Join"),
                                     QDialogButtonBox::AcceptRole);
    AgainButton->setObjectName(QStringLiteral("AgainButton"));
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(AgainButton, &QPushButton::clicked, this, [this] {
        if (FSide == TSide::Inviting) {
            emit Begin(QString());
            return;
        }
        if (const std::optional<QString> code = FNormal(CodeBox->text())) {
            CodeBox->setText(*code);
            emit Begin(*code);
        }
    });
    connect(CancelButton, &QPushButton::clicked, this, &TInviteDialog::reject);
    column->addWidget(buttons);
    if (inviting) {
        AgainButton->hide();
    } else {
        AgainButton->setDefault(true);
        CodeEdited();
    }
    setMinimumWidth(460);
}

void TInviteDialog::ShowCode(const QString& Code) {
    CodeBox->setText(Code);
    if (CopyButton) CopyButton->setText(tr("&Copy"));
}

void TInviteDialog::ShowStep(const QString& Step, const QString& Detail, TPhase Phase) {
    FWorking = Phase == TPhase::Working;
    StepText->setText(Step);
    StepText->show();
    DetailText->setText(Detail);
    DetailText->setVisible(!Detail.isEmpty());
    Busy->setVisible(FWorking);
    StepIcon->setVisible(Phase == TPhase::Failed);
    CancelButton->setText(FWorking ? tr("Cancel") : tr("Close"));
    if (FSide == TSide::Inviting) {
        // A code serves one invitation: once it is over the code is no use.
        CodeBox->setEnabled(FWorking);
        CopyButton->setEnabled(FWorking);
        AgainButton->setVisible(!FWorking);
        if (!FWorking) AgainButton->setDefault(true);
    } else {
        // Joining again begins from the code, which may be typed afresh.
        CodeBox->setReadOnly(FWorking);
        CodeEdited();
    }
    if (!FWorking && (!focusWidget() || !focusWidget()->isEnabled() || !focusWidget()->isVisible()))
        AgainButton->setFocus();
}

void TInviteDialog::CodeEdited() {
    AgainButton->setEnabled(!FWorking && FNormal(CodeBox->text()).has_value());
}

void TInviteDialog::reject() {
    if (FWorking) {
        FWorking = false;
        emit Cancelled();
    }
    QDialog::reject();
}
