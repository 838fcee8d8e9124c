#include "dialogs/PrivateCodeDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPrivateCodeDialog::TPrivateCodeDialog(QWidget* Parent, const QString& Code) : QDialog(Parent) {
    setWindowTitle(tr("Private game"));
    auto* column = new QVBoxLayout(this);
    auto* prompt = new QLabel(
        tr("Give your friend this computer's address and this &code; only with the code can "
           "they join:"),
        this);
    prompt->setWordWrap(true);
    CodeBox = new QLineEdit(Code, this);
    CodeBox->setObjectName(QStringLiteral("CodeBox"));
    CodeBox->setReadOnly(true);
    CodeBox->setAccessibleName(tr("Code of this private game"));
    prompt->setBuddy(CodeBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    CopyButton = buttons->addButton(tr("C&opy"), QDialogButtonBox::ActionRole);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setAccessibleName(tr("Copy the code"));
    CopyButton->setDefault(true);
    connect(CopyButton, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(CodeBox->text()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(prompt);
    column->addWidget(CodeBox);
    column->addWidget(buttons);
    CodeBox->selectAll();
    CodeBox->setFocus();
}
