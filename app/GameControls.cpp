#include "app/boardclass.h"

#include "app/NetworkSettings.h"
#include "app/TurnMarker.h"
#include "dialogs/JoinDialog.h"
#include "net/PortMapper.h"
#include "net/Sockets.h"

#include <QLabel>
#include <QToolButton>

#include <limits>

namespace {

// Ends a pending jump sequence, so that a pass or a new game never leaves the
// player bound to an old one.
void EndJumpSequence() {
    GameBoard->ChainRow = -1;
    GameBoard->ChainCol = -1;
}

bool AskAddressInDialog(TDramlet* window, QString& address) {
    TJoinDialog dialog(window, &window->LanGames());
    if (dialog.exec() != QDialog::Accepted) return false;
    address = dialog.Address();
    return true;
}

} // namespace

void TDramlet::Button1Click() {
    if (!PeerSocket) return;
    if (!FirstStart) {
        RestartGame();
        return;
    }
    IsHost = true;
    SetStatusText(QStringLiteral("Waiting for other player."));
    PeerSocket->StartListen();
    if (PeerSocket->ListenSocket() < 0) {
        // The error stays shown; Start and Join stay usable, so the player can
        // remove the cause and try again.
        if (!PeerSocket->StoppedBy().isEmpty()) SetStatusText(PeerSocket->StoppedBy());
        return;
    }
    if (CurrentNetworkSettings().PortMapping) {
        if (!PortMapper) {
            PortMapper = new TPortMapper(this);
            connect(PortMapper, &TPortMapper::MappingChanged, this, &TDramlet::ShowOwnAddress);
        }
        PortMapper->Start(quint16(PeerSocket->ListeningPort()));
    }
    ShowOwnAddress();
    UpdateAnnouncement();
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    FirstStart = false;
}

void TDramlet::RestartGame() {
    if (IsHost) {
        PeerSocket->SetText(RestartMessage);
        SpeedButton1->setEnabled(false);
    }
    ApplyRestart();
}

// The reset steps of a new game, shared by the starting copy's Restart and the
// joining copy's receipt of the restart message.
void TDramlet::ApplyRestart() {
    ResetPieces(RedForce, 0);
    ResetPieces(BlackForce, 1);
    RedPlayer->HasTurn = false;
    BlackPlayer->HasTurn = true;
    SpeedButton6->SetShown(IsHost);
    SpeedButton7->SetShown(!IsHost);
    BlackGone = false;
    RedGone = false;
    EndJumpSequence();
    GameDecided = false;
}

void TDramlet::Button2Click() {
    if (!PeerSocket) return;
    IsHost = false;
    SetStatusText(QStringLiteral("Looking for game."));
    QString address;
    const bool ok = AskAddress ? AskAddress(address) : AskAddressInDialog(this, address);
    if (ok && !address.isEmpty()) {
        PeerSocket->IPAddr = address;
        PeerSocket->Port = QStringLiteral("5002");
    }
    Session.Joining();
    FConnectFailed = false;
    FInsideConnect = true;
    PeerSocket->SConnect();
    FInsideConnect = false;
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    if (FConnectFailed || PeerSocket->DataSocket() < 0) JoinFailed();
}

void TDramlet::JoinFailed() {
    // A box that stopped the attempt ("Cannot convert host address") stays
    // said in the status bar; a socket error already is.
    if (!PeerSocket->StoppedBy().isEmpty()) SetStatusText(PeerSocket->StoppedBy());
    ConnectionEnded(false);
}

void TDramlet::PassClick() {
    if (!PeerOpen || !LocalPlayer()->HasTurn || GameDecided) return;
    HandTurnOver();
    BlackPlayer->HasTurn = !BlackPlayer->HasTurn;
    RedPlayer->HasTurn = !RedPlayer->HasTurn;
    EndJumpSequence();
    PeerSocket->SetText(PassMessage);
}

void TDramlet::CountWin() {
    CountResult(Wins, Label7);
}

void TDramlet::CountLoss() {
    CountResult(Losses, Label8);
}

// Counts the decided game once, however often its end is seen, saves the
// counts at once (a count is never lost to a crash) and lets the starting
// copy restart. A count at the largest value stays there: it never wraps.
void TDramlet::CountResult(int32_t& Count, QLabel* Shown) {
    if (GameDecided) return;
    GameDecided = true;
    if (Count < std::numeric_limits<int32_t>::max()) ++Count;
    Shown->setText(QString::number(Count));
    if (!SaveScores()) ShowScoresUnsaved();
    if (IsHost) SpeedButton1->setEnabled(true);
}

void TDramlet::HandTurnOver() {
    SpeedButton6->SetShown(!SpeedButton6->Shown());
    SpeedButton7->SetShown(!SpeedButton7->Shown());
}
