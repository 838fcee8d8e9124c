#include "app/GameMenu.h"

#include "app/MoveListWindow.h"
#include "app/ReviewWindow.h"
#include "base/PeerText.h"
#include "session/GameFiles.h"
#include "session/SettingsStore.h"

#include <QAction>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

void TellInBox(QWidget* parent, const QString& message) {
    // Not modal: the game goes on while the box is shown.
    auto* box = new QMessageBox(QMessageBox::Warning, QObject::tr("Dramlet"), message,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->open();
}

} // namespace

TGameMenu::TGameMenu(QMainWindow& Window, QMenu& FileMenu, QAction* FileBefore, QMenu& GameMenu,
                     std::function<const TGame&()> Game, std::function<TNames()> Names)
    : QObject(&Window), Menu(&GameMenu), FWindow(Window), FGame(std::move(Game)),
      FNames(std::move(Names)), FSettings(TDisplaySettings::Load(TSettingsStore::Location())) {
    Menu->addSeparator();
    PrivateGameAction = Menu->addAction(tr("Start a pri&vate game"), this, &TGameMenu::PrivateGameAsked);
    PrivateGameAction->setObjectName(QStringLiteral("PrivateGameAction"));
    PrivateGameAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    const QString privateTip = tr("Wait for a friend who joins with the code shown; nobody else can");
    PrivateGameAction->setToolTip(privateTip);
    PrivateGameAction->setStatusTip(privateTip);
    Menu->addSeparator();
    MoveListAction = Menu->addAction(tr("&Move list"), this, &TGameMenu::ShowMoveList);
    MoveListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    MoveListAction->setObjectName(QStringLiteral("MoveListAction"));
    OpenAction = new QAction(tr("&Open game..."), this);
    connect(OpenAction, &QAction::triggered, this, &TGameMenu::OpenGame);
    OpenAction->setShortcut(QKeySequence::Open);
    OpenAction->setObjectName(QStringLiteral("OpenAction"));
    FileMenu.insertAction(FileBefore, OpenAction);
    SaveAction = new QAction(tr("&Save game..."), this);
    connect(SaveAction, &QAction::triggered, this, &TGameMenu::SaveGame);
    SaveAction->setShortcut(QKeySequence::Save);
    SaveAction->setObjectName(QStringLiteral("SaveAction"));
    FileMenu.insertAction(FileBefore, SaveAction);
    Menu->addSeparator();
    LastMoveAction = Menu->addAction(tr("Show &last move"));
    LastMoveAction->setObjectName(QStringLiteral("LastMoveAction"));
    LastMoveAction->setCheckable(true);
    LastMoveAction->setChecked(FSettings.LastMove);
    LastMoveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    connect(LastMoveAction, &QAction::toggled, this, [this](bool on) {
        FSettings.LastMove = on;
        SaveSettings();
        emit LastMoveSwitched();
    });
    SoundAction = Menu->addAction(tr("So&und"));
    SoundAction->setObjectName(QStringLiteral("SoundAction"));
    SoundAction->setCheckable(true);
    SoundAction->setChecked(FSettings.Sound);
    // Not Ctrl+Shift+S: that is Save As wherever it means anything.
    SoundAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y));
    connect(SoundAction, &QAction::toggled, this, [this](bool on) {
        FSettings.Sound = on;
        SaveSettings();
    });
}

void TGameMenu::AddViewEntries(QMenu& View) {
    OwnAtBottomAction = View.addAction(tr("Own pieces at the &bottom"));
    OwnAtBottomAction->setObjectName(QStringLiteral("OwnAtBottomAction"));
    OwnAtBottomAction->setCheckable(true);
    OwnAtBottomAction->setChecked(FSettings.OwnAtBottom);
    OwnAtBottomAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    const QString tip = tr("Playing red, see the board turned round with your pieces at the bottom");
    OwnAtBottomAction->setToolTip(tip);
    OwnAtBottomAction->setStatusTip(tip);
    connect(OwnAtBottomAction, &QAction::toggled, this, [this](bool on) {
        FSettings.OwnAtBottom = on;
        SaveSettings();
        emit OwnAtBottomSwitched();
    });
}

void TGameMenu::SaveSettings() {
    if (FSettings.Save(TSettingsStore::Location())) return;
    const QString message =
        tr("The setting cannot be kept: %1 cannot be written.").arg(TSettingsStore::Location());
    Tell ? Tell(message) : TellInBox(&FWindow, message);
}

void TGameMenu::GameChanged(const TGame& Game) {
    // A closed list is written whole when it opens again.
    if (FMoveList && FMoveList->isVisible()) FMoveList->Follow(Game);
}

void TGameMenu::ShowMoveList() {
    if (!FMoveList) FMoveList = new TMoveListWindow(&FWindow);
    FMoveList->ShowGame(FGame());
    FMoveList->show();
    FMoveList->raise();
    FMoveList->activateWindow();
}

void TGameMenu::SaveGame() {
    const QString path =
        AskSavePath ? AskSavePath()
                    : QFileDialog::getSaveFileName(&FWindow, tr("Save game"), QString(),
                                                   tr("PDN games (*.pdn);;All files (*)"));
    if (path.isEmpty()) return;
    const TNames names = FNames();
    const TPdnGame game =
        GameOfHistory(FGame(), names.Host, names.Own, names.Opponent, QDate::currentDate());
    QString error;
    if (SaveGameFile(path, game, error)) return;
    Tell ? Tell(error) : TellInBox(&FWindow, error);
}

void TGameMenu::OpenGame() {
    const QString path =
        AskOpenPath ? AskOpenPath()
                    : QFileDialog::getOpenFileName(&FWindow, tr("Open game"), QString(),
                                                   tr("PDN games (*.pdn);;All files (*)"));
    if (path.isEmpty()) return;
    const TPdnRead read = OpenGameFile(path);
    // A file's name may hold anything a name on disk can.
    const QString name = PlainLine(QFileInfo(path).fileName());
    if (!read.Ok) {
        const QString message = tr("%1 cannot be opened. %2").arg(name, read.Error);
        Tell ? Tell(message) : TellInBox(&FWindow, message);
        return;
    }
    FReview = new TReviewWindow(read.Game, name, &FWindow);
    FReview->show();
}
