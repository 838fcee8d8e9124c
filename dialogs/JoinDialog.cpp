#include "dialogs/JoinDialog.h"

#include "net/Discovery.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int AddressRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

} // namespace

TJoinDialog::TJoinDialog(QWidget* Parent, TDiscovery* Games, quint16 Port)
    : QDialog(Parent), FGames(Games), FGamePort(Port) {
    setWindowTitle(tr("Computer to connect to"));
    auto* column = new QVBoxLayout(this);
    Prompt = new QLabel(tr("Address (either IP or Name):"), this);
    Prompt->setTextFormat(Qt::PlainText);
    AddressBox = new QComboBox(this);
    AddressBox->setObjectName(QStringLiteral("AddressBox"));
    AddressBox->setEditable(true);
    AddressBox->setInsertPolicy(QComboBox::NoInsert);
    // Completing typed text from the games' labels would put a label, not an
    // address, into the box.
    AddressBox->setCompleter(nullptr);
    AddressBox->setMinimumContentsLength(28);
    AddressBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    AddressBox->lineEdit()->setMaxLength(255);
    AddressBox->setEditText(QString());
    Prompt->setBuddy(AddressBox);
    AddressBox->setAccessibleName(tr("Address"));
    auto* codePrompt = new QLabel(tr("&Code of a private game (leave empty for an open game):"), this);
    CodeBox = new QLineEdit(this);
    CodeBox->setObjectName(QStringLiteral("CodeBox"));
    // Room for a pasted sentence around the code; the code is found in it.
    CodeBox->setMaxLength(200);
    CodeBox->setPlaceholderText(tr("e.g. 7-crimson-harbor-tulip"));
    CodeBox->setAccessibleName(tr("Code of a private game"));
    codePrompt->setBuddy(CodeBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(Prompt);
    column->addWidget(AddressBox);
    column->addWidget(codePrompt);
    column->addWidget(CodeBox);
    column->addWidget(buttons);

    connect(AddressBox, &QComboBox::activated, this, [this](int index) {
        const QString address = AddressBox->itemData(index, AddressRole).toString();
        if (!address.isEmpty()) AddressBox->setEditText(address);
    });
    if (FGames) {
        connect(FGames, &TDiscovery::GameFound, this, &TJoinDialog::AddGame);
        connect(FGames, &TDiscovery::GameLost, this, &TJoinDialog::RemoveGame);
        FGames->StartBrowsing();
        for (const TFoundGame& game : FGames->Games())
            AddGame(game);
        // Without the module that speaks to the system's DNS-SD no game can be
        // listed: the list says why, and the box takes addresses as ever.
        const QString unavailable = FGames->Unavailable();
        if (!unavailable.isEmpty()) {
            auto* note = new QLabel(tr("Games on the local network cannot be listed: %1").arg(unavailable), this);
            note->setObjectName(QStringLiteral("LanUnavailable"));
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            column->insertWidget(2, note);
        }
    }
}

TJoinDialog::~TJoinDialog() {
    if (FGames) {
        disconnect(FGames, nullptr, this, nullptr);
        FGames->StopBrowsing();
    }
}

QString TJoinDialog::Code() const {
    return CodeBox->text();
}

QString TJoinDialog::Address() const {
    const QString text = AddressBox->currentText();
    for (int i = 0; i < AddressBox->count(); ++i)
        if (AddressBox->itemText(i) == text) return AddressBox->itemData(i, AddressRole).toString();
    return text;
}

template <class Change> void TJoinDialog::KeepingTyped(Change&& Apply) {
    QLineEdit* edit = AddressBox->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    const QSignalBlocker quiet(AddressBox);
    Apply();
    if (edit->text() != text) edit->setText(text);
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}

int TJoinDialog::IndexOf(const QString& Name) const {
    for (int i = 0; i < AddressBox->count(); ++i)
        if (AddressBox->itemData(i, NameRole).toString() == Name) return i;
    return -1;
}

void TJoinDialog::AddGame(const TFoundGame& Game) {
    if (Game.Port != FGamePort || Game.Address.isEmpty() || IndexOf(Game.Name) >= 0) return;
    const QString label = Game.Label();
    int at = 0;
    while (at < AddressBox->count() &&
           AddressBox->itemText(at).compare(label, Qt::CaseInsensitive) <= 0)
        ++at;
    KeepingTyped([&] {
        AddressBox->insertItem(at, label);
        AddressBox->setItemData(at, Game.Address, AddressRole);
        AddressBox->setItemData(at, Game.Name, NameRole);
    });
}

void TJoinDialog::RemoveGame(const QString& Name) {
    const int at = IndexOf(Name);
    if (at < 0) return;
    KeepingTyped([&] { AddressBox->removeItem(at); });
}
