#include "session/Match.h"

#include "game/Rules.h"
#include "net/Discovery.h"
#include "net/HostAddresses.h"
#include "net/PortMapper.h"
#include "net/Sockets.h"
#include "session/NetworkSettings.h"

#include <QCoreApplication>
#include <QDir>

#include <limits>

namespace {

// The longest line a player sends: the rest of what was typed is dropped.
constexpr int MaxChatLine = 4096;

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

TMatch::TMatch(TMatchView& View, QObject* Parent) : QObject(Parent), FView(View) {
    FScoreStore = std::make_unique<TScoreStore>();
    FWins = FScoreStore->ReadInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), 0);
    FLosses = FScoreStore->ReadInteger(QStringLiteral("Scores"), QStringLiteral("Losses"), 0);
    FView.ShowOwnCounts(FWins, FLosses);
    BoardObserver = &FView;
    CreateGameState();
    ShowState();
    if (!FScoreStore->Writable()) ShowScoresUnsaved();
}

TMatch::~TMatch() {
    Close();
}

// --- Activation and shut-down ---------------------------------------------

void TMatch::Activate() {
    if (FSocket || FAddressLookup || FClosed) return;
    FView.ShowStatus(QStringLiteral("Activating internet connection......wait 1:30 if stuck"));
    FAddressLookup = new TLocalAddressLookup(AddressSources, this);
    connect(FAddressLookup, &TLocalAddressLookup::Found, this, &TMatch::ActivateWithAddress);
    FAddressLookup->Start(AddressLookupBoundMs);
}

void TMatch::FinishActivationNow() {
    if (FAddressLookup && !FSocket) FAddressLookup->FinishNow();
}

void TMatch::ActivateWithAddress(const QString& Address) {
    if (FSocket || FClosed) return;
    FSocket = new TSockets(this);
    FLocalAddress = Address;
    // The join target starts as this machine's own address, as the component does.
    FSocket->IPAddr = Address;
    FView.ShowStatus(Address != QLatin1String("0.0.0.0")
                         ? QStringLiteral("Internet connection active.")
                         : QStringLiteral("Internet connection not available."));
    ShowOwnAddress();
    FSocket->setObjectName(QStringLiteral("Socket1"));
    FSocket->MaximumReceiveLength = 8192;
    FSocket->SetNonBlocking(true);
    FSocket->Port = QString::number(GamePort);
    FSocket->Timeout = 30;
    FSocket->OnDataAvailable = [this](TSockets*, int) { DataAvailable(); };
    FSocket->OnErrorOccurred = [this](TSockets*, int n, int e, const QString& m) {
        ErrorOccurred(n, e, m);
    };
    FSocket->OnSessionAvailable = [this](TSockets*, int) { SessionAvailable(); };
    FSocket->OnSessionConnected = [this](TSockets*, int) { SessionConnected(); };
    FSocket->OnSessionClosed = [this](TSockets*, int n) { SessionClosed(n); };
    if (FAddressLookup) FAddressLookup->deleteLater();
    FAddressLookup = nullptr;
}

void TMatch::Close() {
    if (FClosed) return;
    FClosed = true;
    if (FSocket) FSocket->SetText(LeaveMessage);
    UpdateAnnouncement(); // withdrawn: this copy is going
    SaveScores();
    FScoreStore.reset();
    if (FSocket) {
        FSocket->Disconnect();
        delete FSocket;
        FSocket = nullptr;
    }
    delete FPortMapper; // removes the router's mapping
    FPortMapper = nullptr;
    if (BoardObserver == &FView) BoardObserver = nullptr;
    FreeGameState();
}

// --- The player's controls -------------------------------------------------

TControlsState TMatch::Controls() const {
    switch (FRole) {
    case TRole::Host:
        return {OpponentOnLine() && FGameDecided, false, OpponentOnLine()};
    case TRole::Joiner:
        return {false, false, OpponentOnLine()};
    case TRole::None:
        break;
    }
    return {true, true, false};
}

TTurnShown TMatch::Turn() const {
    if (!OpponentOnLine() || !LocalPlayer()) return TTurnShown::None;
    return LocalPlayer()->HasTurn ? TTurnShown::Own : TTurnShown::Opponent;
}

void TMatch::ShowState() {
    FView.ShowHistory(FHistory);
    FView.ShowTurn(Turn());
    FView.ShowControls(Controls());
}

void TMatch::Start() {
    if (!FSocket || FClosed) return;
    if (!FFirstStart) {
        // Restart: only a decided game with the opponent still there.
        if (Controls().Start) Restart();
        return;
    }
    FIsHost = true;
    FView.ShowStatus(QStringLiteral("Waiting for other player."));
    FSocket->StartListen();
    if (FSocket->ListenSocket() < 0) {
        // The error stays shown; Start and Join stay usable, so the player can
        // remove the cause and try again.
        if (!FSocket->StoppedBy().isEmpty()) FView.ShowStatus(FSocket->StoppedBy());
        return;
    }
    if (CurrentNetworkSettings().PortMapping) {
        if (!FPortMapper) {
            FPortMapper = new TPortMapper(this);
            connect(FPortMapper, &TPortMapper::MappingChanged, this, &TMatch::ShowOwnAddress);
        }
        FPortMapper->Start(quint16(FSocket->ListeningPort()));
    }
    ShowOwnAddress();
    UpdateAnnouncement();
    FRole = TRole::Host;
    FFirstStart = false;
    ShowState();
}

void TMatch::Restart() {
    if (FIsHost) Send(RestartMessage);
    ApplyRestart();
}

void TMatch::ApplyRestart() {
    ResetPieces(RedForce, 0);
    ResetPieces(BlackForce, 1);
    RedPlayer->HasTurn = false;
    BlackPlayer->HasTurn = true;
    EndJumpSequence();
    FGameDecided = false;
    FHistory.Clear();
    ShowState();
}

void TMatch::Join() {
    if (!FSocket || FClosed) return;
    FIsHost = false;
    FView.ShowStatus(QStringLiteral("Looking for game."));
    QString address;
    if (FView.AskJoinAddress(address) && !address.isEmpty()) {
        FSocket->IPAddr = address;
        FSocket->Port = QString::number(GamePort);
    }
    if (FClosed) return; // the window went while the dialog was open
    FSession.Joining();
    FRole = TRole::Joiner;
    FConnectFailed = false;
    FInsideConnect = true;
    FSocket->SConnect();
    FInsideConnect = false;
    ShowState();
    if (FConnectFailed || FSocket->DataSocket() < 0) JoinFailed();
}

void TMatch::JoinFailed() {
    // A box that stopped the attempt ("Cannot convert host address") stays
    // said in the status bar; a socket error already is.
    if (!FSocket->StoppedBy().isEmpty()) FView.ShowStatus(FSocket->StoppedBy());
    ConnectionEnded(false);
}

void TMatch::Pass() {
    if (!OpponentOnLine() || !LocalPlayer()->HasTurn || FGameDecided) return;
    HandTurnOver();
    EndJumpSequence();
    FHistory.AddPass(LocalSide());
    Send(PassMessage);
    ShowState();
}

void TMatch::HandTurnOver() {
    BlackPlayer->HasTurn = !BlackPlayer->HasTurn;
    RedPlayer->HasTurn = !RedPlayer->HasTurn;
}

void TMatch::EndJumpSequence() {
    GameBoard->ChainRow = -1;
    GameBoard->ChainCol = -1;
}

// --- Counts ------------------------------------------------------------------

void TMatch::CountWin() {
    CountResult(FWins);
}

void TMatch::CountLoss() {
    CountResult(FLosses);
}

// The counts are saved at once (a count is never lost to a crash), and the
// starting copy may then restart. A count at the largest value stays there.
void TMatch::CountResult(int32_t& Count) {
    if (FGameDecided) return;
    FGameDecided = true;
    if (Count < std::numeric_limits<int32_t>::max()) ++Count;
    FView.ShowOwnCounts(FWins, FLosses);
    if (!SaveScores()) ShowScoresUnsaved();
    ShowState();
}

bool TMatch::SaveScores() {
    if (!FScoreStore) return false;
    FScoreStore->WriteInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), FWins);
    FScoreStore->WriteInteger(QStringLiteral("Scores"), QStringLiteral("Losses"), FLosses);
    return FScoreStore->Flush();
}

void TMatch::ShowScoresUnsaved() {
    // Two short lines, so the transcript shows the notice from its start.
    FView.ShowNotice({QStringLiteral("Your wins and losses cannot be saved:"),
                      QDir::toNativeSeparators(TScoreStore::Location()) +
                          QStringLiteral(" cannot be written.")});
    FPeerLineLast = false;
}

// --- Own address, router and local network ----------------------------------

void TMatch::ShowOwnAddress() {
    if (!FSocket) return;
    const bool listening = FSocket->ListenSocket() >= 0;
    FView.ShowOwnAddress(DescribeOwnAddress(
        FLocalAddress, FPortMapper ? FPortMapper->Mapping() : TPortMapping(),
        GlobalIPv6Addresses(), CurrentNetworkSettings().PortMapping, listening));
}

TDiscovery& TMatch::LanGames() {
    if (!FLanGames) FLanGames = new TDiscovery(this);
    return *FLanGames;
}

void TMatch::UpdateAnnouncement() {
    const bool waiting = FIsHost && FSocket && FSocket->ListenSocket() >= 0 && !OpponentOnLine() &&
                         !FClosed;
    if (!waiting || !CurrentNetworkSettings().Announce) {
        if (FLanGames) FLanGames->Withdraw();
        return;
    }
    LanGames().Announce(TDiscovery::PlayerName(), quint16(FSocket->ListeningPort()),
                        {QStringLiteral("version=") + QCoreApplication::applicationVersion(),
                         QStringLiteral("proto=1")});
}

// --- The connection ----------------------------------------------------------

void TMatch::SessionAvailable() {
    // One opponent at a time: while the first peer's connection is open, a
    // further connector is turned away and the game stays with the first.
    if (OpponentOnLine()) {
        FSocket->RefuseSession();
        return;
    }
    FSocket->AcceptSession();
    if (FSocket->DataSocket() < 0) return;
    ShowConnected();
    SendScores();
}

void TMatch::SessionConnected() {
    ShowConnected();
    SendScores();
}

void TMatch::SessionClosed(int Socket) {
    if (Socket != FSocket->DataSocket()) return;
    // A peer whose stream has ended no longer plays, even if it still reads:
    // its connection is closed before anyone else may connect.
    ConnectionEnded(true);
}

void TMatch::ConnectionEnded(bool Orderly) {
    const TPeerSession::TEnd end = FSession.Ended(Orderly);
    if (FSocket->DataSocket() >= 0) FSocket->Disconnect();
    if (const QString told = TPeerSession::Told(end); !told.isEmpty()) FView.ShowStatus(told);
    if (!FIsHost) FRole = TRole::None;
    for (TForce* force : {RedForce, BlackForce})
        for (int n = 1; n <= 12; ++n) force->Pieces[n]->Dragging = false;
    ShowState();
    UpdateAnnouncement();
}

void TMatch::ShowConnected() {
    FSession.Opened();
    UpdateAnnouncement();
    FSplitter.Reset();
    // Every opponent begins at the opening position, as the joining copy
    // does: a game left unfinished by an earlier opponent counts for nobody.
    ApplyRestart();
    FView.ShowOpponentAddress(FSocket->IPAddr);
    FView.ShowStatus(QStringLiteral("Connected to opponent."));
    FView.ShowSides(FIsHost);
    ShowState();
}

void TMatch::Send(const QByteArray& Bytes) {
    if (FSocket) FSocket->SetText(Bytes);
}

void TMatch::PlayOffline(bool Host) {
    FIsHost = Host;
    FRole = Host ? TRole::Host : TRole::Joiner;
    FFirstStart = !Host;
    FSession.Opened();
    FSplitter.Reset();
    ApplyRestart();
    FView.ShowSides(FIsHost);
    ShowState();
}

void TMatch::SendScores() {
    Send(MakeScoreMessage(QString::number(FWins), QString::number(FLosses)));
}

void TMatch::ErrorOccurred(int Socket, int Error, const QString& Msg) {
    FView.ShowStatus(QStringLiteral("Error:") + QString::number(Error) + u' ' + Msg);
    if (FSession.Attempting()) {
        // The join did not come up; SConnect's own reports are wound up once
        // it has returned, never under its feet.
        if (FInsideConnect)
            FConnectFailed = true;
        else if (Socket == FSocket->DataSocket())
            JoinFailed();
        return;
    }
    if (FSession.Open() && BreaksConnection(Error) && Socket == FSocket->DataSocket())
        ConnectionEnded(false);
}

// --- Local play ----------------------------------------------------------------

void TMatch::PickUp(int Row, int Col) {
    // With no opponent on the line a move would go nowhere: nothing is picked up.
    if (!OpponentOnLine() || FGameDecided || !LocalPlayer()->HasTurn) return;
    TForce* force = LocalForce();
    for (int n = 1; n <= 12; ++n) {
        TPiece* piece = force->Pieces[n];
        if (piece->OnBoard && piece->Row == Row && piece->Col == Col) {
            piece->Dragging = true;
            piece->LastRow = piece->Row;
            piece->LastCol = piece->Col;
        }
    }
}

void TMatch::DragTo(int Row, int Col) {
    if (FClosed || !LocalPlayer()->HasTurn) return;
    TForce* force = LocalForce();
    for (int n = 1; n <= 12; ++n) {
        TPiece* piece = force->Pieces[n];
        if (!piece->Dragging) continue;
        piece->Col = Col;
        piece->Row = Row;
        PlacePiece(piece);
    }
}

void TMatch::Drop(int Row, int Col) {
    if (FClosed) return;
    TForce* force = LocalForce();
    const int farRow = FIsHost ? 0 : 7;
    for (int n = 1; n <= 12 && LocalPlayer()->HasTurn; ++n) {
        TPiece* piece = force->Pieces[n];
        if (!piece->Dragging) continue;
        piece->Dragging = false;
        // During a jump sequence only the piece that jumped may move.
        const bool chained = GameBoard->ChainRow < 0 || (piece->LastRow == GameBoard->ChainRow &&
                                                         piece->LastCol == GameBoard->ChainCol);
        int captured = 0;
        bool further = false;
        if (!OpponentOnLine() || !chained ||
            !CheckMove(piece->LastRow, piece->LastCol, Row, Col, piece->IsKing, captured,
                       further)) {
            piece->Col = piece->LastCol;
            piece->Row = piece->LastRow;
            PlacePiece(piece);
            continue;
        }
        piece->Col = Col;
        piece->Row = Row;
        const bool crowned = piece->Row == farRow && !piece->IsKing;
        if (crowned) CrownPiece(piece);
        PlacePiece(piece);
        FView.PlayMoveSound();
        if (captured >= 1) CapturePiece(OpposingForce()->Pieces[captured]);
        Send(MakeMoveMessage(piece->LastRow, piece->LastCol, piece->Row, piece->Col, captured,
                             further));
        FHistory.AddStep(LocalSide(),
                         {piece->LastRow, piece->LastCol, piece->Row, piece->Col, captured, crowned},
                         further);
        piece->LastRow = piece->Row;
        piece->LastCol = piece->Col;
        if (further) {
            GameBoard->ChainRow = piece->Row;
            GameBoard->ChainCol = piece->Col;
            FView.ShowHistory(FHistory);
        } else {
            EndJumpSequence();
            HandTurnOver();
            if (ForceGone(OpposingForce())) CountWin();
            ShowState();
        }
    }
}

// --- What the peer sends ----------------------------------------------------------

void TMatch::DataAvailable() {
    ReceiveText(FSocket->GetText());
}

void TMatch::ReceiveText(const QByteArray& Text) {
    if (FClosed) return;
    for (const TPeerMessage& message : FSplitter.Feed(Text)) {
        switch (message.Kind) {
        case TMessageKind::Move:
            // Against the rules: dropped whole like a malformed message; what
            // came after it in the read is still applied.
            if (!ApplyMove(message))
                FView.ShowStatus(QStringLiteral("Opponent's move refused: not a legal move."));
            break;
        case TMessageKind::Pass:
            ApplyPass();
            break;
        case TMessageKind::Restart:
            // Only the starting copy begins a new game; one sent to it by the
            // joining side changes nothing.
            if (!FIsHost) ApplyRestart();
            break;
        case TMessageKind::Score:
            FView.ShowOpponentCounts(OneLine(message.Wins), OneLine(message.Losses));
            FSession.ScoresArrived();
            break;
        case TMessageKind::Leave:
            FView.ShowStatus(QStringLiteral("Opponent has left the game."));
            FSession.LeaveArrived();
            break;
        case TMessageKind::Control:
            break;
        case TMessageKind::Chat:
            ShowChatLine(message.Chat);
            FView.DrawAttention();
            break;
        case TMessageKind::ChatMore:
            AddToChatLine(message.Chat);
            break;
        case TMessageKind::Malformed:
            // Checked whole before anything was applied: the game is as it
            // was, and the peer cannot pile error boxes up on the screen.
            FView.ShowStatus(OneLine(message.Error) + u'.');
            break;
        }
    }
}

void TMatch::ApplyPass() {
    // Whoever had the turn, a pass hands it over and ends any jump sequence.
    const uint8_t passer = BlackPlayer->HasTurn ? 1 : 0;
    HandTurnOver();
    EndJumpSequence();
    FHistory.AddPass(passer);
    ShowState();
}

bool TMatch::ApplyMove(const TPeerMessage& Move) {
    if (!OpposingPlayer()->HasTurn) return true;
    if (!CheckReceivedMove(Move.FromRow, Move.FromCol, Move.ToRow, Move.ToCol, Move.Captured))
        return false;
    const int crownRow = FIsHost ? 7 : 0;
    bool crowned = false;
    TForce* opponent = OpposingForce();
    for (int i = 1; i <= 12; ++i) {
        TPiece* piece = opponent->Pieces[i];
        if (!piece->OnBoard || piece->Row != Move.FromRow || piece->Col != Move.FromCol) continue;
        piece->Row = Move.ToRow;
        piece->Col = Move.ToCol;
        piece->LastRow = piece->Row;
        piece->LastCol = piece->Col;
        if (piece->Row == crownRow) {
            crowned = !piece->IsKing;
            CrownPiece(piece);
        }
        PlacePiece(piece);
        FView.PlayMoveSound();
    }
    if (Move.Captured >= 1) CapturePiece(LocalForce()->Pieces[Move.Captured]);
    FHistory.AddStep(FIsHost ? 0 : 1,
                     {Move.FromRow, Move.FromCol, Move.ToRow, Move.ToCol, Move.Captured, crowned},
                     Move.MoreJumps);
    FView.DrawAttention();
    if (Move.MoreJumps) {
        // The sender keeps the turn for a further jump: only the piece that
        // landed may move next, and only by jumps.
        GameBoard->ChainRow = Move.ToRow;
        GameBoard->ChainCol = Move.ToCol;
        FView.ShowHistory(FHistory);
        return true;
    }
    EndJumpSequence();
    if (ForceGone(LocalForce())) CountLoss();
    HandTurnOver();
    ShowState();
    return true;
}

// --- Chat ------------------------------------------------------------------------

void TMatch::SendChatLine(const QString& Line) {
    const QString line = Line.left(MaxChatLine);
    if (line.isEmpty()) return;
    // Chat may be refused while much waits for a peer that reads slowly
    // (game messages never are): the player sees which line did not go.
    const bool sent = FSocket && FSocket->SetTextIfRoom(MakeChatMessage(line));
    FView.ShowOwnLine(QStringLiteral("<You> ") + line +
                      (sent ? QString() : QStringLiteral(" (not sent)")));
    FPeerLineLast = false;
}

void TMatch::ShowChatLine(const QString& Line) {
    FView.ShowChatLine(OneLine(Line));
    FPeerLineLast = true;
}

void TMatch::AddToChatLine(const QString& More) {
    // Something came between: the rest is shown as the peer's own line, so a
    // peer's text never extends the player's own line.
    if (!FPeerLineLast) {
        ShowChatLine(QStringLiteral(" <Opp> ") + More);
        return;
    }
    FView.ExtendChatLine(OneLine(More));
}
