#include "app/TurnMarker.h"
#include "app/boardclass.h"

#include "game/Rules.h"
#include "net/Sockets.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The errors by which a peer's connection breaks; after one of them on the
// data socket the peer is gone.
bool BreaksConnection(int error) {
    switch (error) {
    case 10050: // network down
    case 10051: // network unreachable
    case 10052: // dropped on reset
    case 10053: // aborted
    case 10054: // reset by peer
    case 10057: // not connected
    case 10058: // shut down
    case 10060: // timed out
    case 10064: // host down
    case 10065: // no route to host
        return true;
    default:
        return false;
    }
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
    // A peer whose stream has ended no longer plays, even if it still reads:
    // its connection is closed before anyone else may connect.
    ConnectionEnded(true);
}

void TDramlet::ConnectionEnded(bool Orderly) {
    const bool joined = !IsHost;
    const TPeerSession::TEnd end = Session.Ended(Orderly);
    PeerOpen = false;
    if (PeerSocket->DataSocket() >= 0) PeerSocket->Disconnect();
    if (const QString told = TPeerSession::Told(end); !told.isEmpty()) SetStatusText(told);
    SpeedButton4->setEnabled(false);
    if (joined) {
        SpeedButton1->setEnabled(true);
        SpeedButton2->setEnabled(true);
    }
    UpdateAnnouncement();
}

void TDramlet::ShowConnected() {
    Connected = true;
    PeerOpen = true;
    Session.Opened();
    UpdateAnnouncement();
    ResetPeerStream();
    // Every opponent begins at the opening position, as the joining copy
    // does: a game left unfinished by an earlier opponent counts for nobody.
    ApplyRestart();
    if (IsHost) SpeedButton1->setEnabled(false);
    Edit4->setText(PeerSocket->IPAddr);
    SetStatusText(QStringLiteral("Connected to opponent."));
    SpeedButton4->setEnabled(true);
    // The markers follow the turn: at the first connection black is to move,
    // so the starting copy shows its own marker and the joining copy the
    // opponent's; a later connection shows whose turn it really is.
    SpeedButton6->SetShown(LocalPlayer()->HasTurn);
    SpeedButton7->SetShown(!LocalPlayer()->HasTurn);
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
            if (!ApplyMove(message)) {
                // Against the rules: dropped whole like a malformed message,
                // with the rest of the read.
                SetStatusText(QStringLiteral("Opponent's move refused: not a legal move."));
                return;
            }
            break;
        case TMessageKind::Pass:
            BlackPlayer->HasTurn = !BlackPlayer->HasTurn;
            HandTurnOver();
            RedPlayer->HasTurn = !RedPlayer->HasTurn;
            GameBoard->ChainRow = -1;
            GameBoard->ChainCol = -1;
            break;
        case TMessageKind::Restart:
            // Only the starting copy begins a new game; one sent to it by the
            // joining side changes nothing.
            if (!IsHost) ApplyRestart();
            break;
        case TMessageKind::Score:
            Label9->setText(OneLine(message.Wins));
            Label11->setText(OneLine(message.Losses));
            Session.ScoresArrived();
            break;
        case TMessageKind::Leave:
            SetStatusText(QStringLiteral("Opponent has left the game."));
            Session.LeaveArrived();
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

bool TDramlet::ApplyMove(const TPeerMessage& Move) {
    if (!OpposingPlayer()->HasTurn) return true;
    if (!CheckReceivedMove(Move.FromRow, Move.FromCol, Move.ToRow, Move.ToCol, Move.Captured))
        return false;
    const int crownRow = IsHost ? 7 : 0;
    TForce* opponent = OpposingForce();
    for (int i = 1; i <= 12; ++i) {
        TPiece* piece = opponent->Pieces[i];
        if (!piece->OnBoard || piece->Row != Move.FromRow || piece->Col != Move.FromCol) continue;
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
    if (Move.MoreJumps) {
        // The sender keeps the turn for a further jump: only the piece that
        // landed may move next, and only by jumps.
        GameBoard->ChainRow = Move.ToRow;
        GameBoard->ChainCol = Move.ToCol;
        return true;
    }
    GameBoard->ChainRow = -1;
    GameBoard->ChainCol = -1;
    if (IsHost ? BlackGone : RedGone) CountLoss();
    LocalPlayer()->HasTurn = true;
    OpposingPlayer()->HasTurn = false;
    HandTurnOver();
    return true;
}

void TDramlet::Sockets1ErrorOccurred(TSockets*, int Socket, int Error, const QString& Msg) {
    SetStatusText(QStringLiteral("Error:") + QString::number(Error) + u' ' + Msg);
    if (Session.Attempting()) {
        // The join did not come up; SConnect's own reports are wound up once
        // it has returned, never under its feet.
        if (FInsideConnect)
            FConnectFailed = true;
        else if (Socket == PeerSocket->DataSocket())
            JoinFailed();
        return;
    }
    if (Session.Open() && BreaksConnection(Error) && Socket == PeerSocket->DataSocket())
        ConnectionEnded(false);
}
