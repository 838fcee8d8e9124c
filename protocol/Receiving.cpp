#include "app/boardclass.h"

#include "net/Sockets.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The errors by which a peer's connection breaks; after one of them on the
// data socket the peer is gone.
bool BreaksConnection(int error) {
    return error == 10053 || error == 10054 || error == 10058;
}

} // namespace

void TDramlet::Sockets1SessionAvailable(TSockets*, int) {
    // One opponent at a time: while the first peer's connection is open, a
    // further connector is turned away and the game stays with the first.
    if (PeerOpen) {
        PeerSocket->RefuseSession();
        return;
    }
    PeerSocket->AcceptSession();
    if (PeerSocket->DataSocket() < 0) return;
    ShowConnected();
    SendScores();
}

void TDramlet::Sockets1SessionConnected(TSockets*, int) {
    ShowConnected();
    SendScores();
}

void TDramlet::Sockets1SessionClosed(TSockets*, int Socket) {
    if (Socket != PeerSocket->DataSocket()) return;
    PeerOpen = false;
    SetStatusText(QStringLiteral("Opponent has left the game."));
    UpdateAnnouncement();
}

void TDramlet::ShowConnected() {
    Connected = true;
    PeerOpen = true;
    UpdateAnnouncement();
    ResetPeerStream();
    Edit4->setText(PeerSocket->IPAddr);
    SetStatusText(QStringLiteral("Connected to opponent."));
    SpeedButton4->setEnabled(true);
    // The markers follow the turn: at the first connection black is to move,
    // so the starting copy shows its own marker and the joining copy the
    // opponent's; a later connection shows whose turn it really is.
    SpeedButton6->setVisible(LocalPlayer()->HasTurn);
    SpeedButton7->setVisible(!LocalPlayer()->HasTurn);
    Shape1->SetBrush(IsHost ? Qt::black : Qt::red);
    Shape2->SetBrush(IsHost ? Qt::red : Qt::black);
    Shape1->show();
    Shape2->show();
}

void TDramlet::SendScores() {
    PeerSocket->SetText(MakeScoreMessage(Label7->text(), Label8->text()));
}

void TDramlet::Sockets1DataAvailable(TSockets*, int) {
    ReceiveText(PeerSocket->GetText());
}

void TDramlet::ReceiveText(const QByteArray& Text) {
    for (const TPeerMessage& message : FSplitter.Feed(Text)) {
        switch (message.Kind) {
        case TMessageKind::Move:
            ApplyMove(message);
            break;
        case TMessageKind::Pass:
            BlackPlayer->HasTurn = !BlackPlayer->HasTurn;
            HandTurnOver();
            RedPlayer->HasTurn = !RedPlayer->HasTurn;
            GameBoard->ChainRow = -1;
            GameBoard->ChainCol = -1;
            break;
        case TMessageKind::Restart:
            ApplyRestart();
            break;
        case TMessageKind::Score:
            Label9->setText(OneLine(message.Wins));
            Label11->setText(OneLine(message.Losses));
            break;
        case TMessageKind::Leave:
            SetStatusText(QStringLiteral("Opponent has left the game."));
            break;
        case TMessageKind::Control:
            break;
        case TMessageKind::Chat:
            ShowChatLine(message.Chat);
            DrawAttention();
            break;
        case TMessageKind::ChatMore:
            AddToChatLine(message.Chat);
            break;
        case TMessageKind::Malformed:
            // Checked whole before anything was applied: the game is as it
            // was, and the peer cannot pile error boxes up on the screen.
            SetStatusText(OneLine(message.Error) + u'.');
            break;
        }
    }
}

void TDramlet::ApplyMove(const TPeerMessage& Move) {
    if (!OpposingPlayer()->HasTurn) return;
    // Pieces only ever stand on dark squares: a move onto a light one is no
    // move of this game, and none of it is applied.
    if ((Move.ToRow + Move.ToCol) % 2 == 0) return;
    const int crownRow = IsHost ? 7 : 0;
    TForce* opponent = OpposingForce();
    for (int i = 1; i <= 12; ++i) {
        TPiece* piece = opponent->Pieces[i];
        if (piece->Row != Move.FromRow || piece->Col != Move.FromCol) continue;
        piece->Row = Move.ToRow;
        piece->Col = Move.ToCol;
        piece->LastRow = piece->Row;
        piece->LastCol = piece->Col;
        if (piece->Row == crownRow) CrownPiece(piece);
        PlacePiece(piece);
        SoundPlayer->Play(MoveSound);
    }
    if (Move.Captured >= 1) CapturePiece(LocalForce()->Pieces[Move.Captured]);
    DrawAttention();
    if (Move.MoreJumps) return;
    if (IsHost ? BlackGone : RedGone) CountLoss();
    LocalPlayer()->HasTurn = true;
    OpposingPlayer()->HasTurn = false;
    HandTurnOver();
}

void TDramlet::Sockets1ErrorOccurred(TSockets*, int Socket, int Error, const QString& Msg) {
    SetStatusText(QStringLiteral("Error:") + QString::number(Error) + u' ' + Msg);
    if (BreaksConnection(Error) && Socket == PeerSocket->DataSocket()) PeerOpen = false;
    UpdateAnnouncement();
}
