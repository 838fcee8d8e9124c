#include "session/Match.h"

#include "net/AccountName.h"
#include "net/Discovery.h"
#include "net/HostAddresses.h"
#include "net/PortMapper.h"
#include "net/Sockets.h"
#include "session/NetworkSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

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
    FPlayerName = PlainName(QSettings(TScoreStore::Location(), TScoreStore::Format())
                                .value(QStringLiteral("Player/Name"))
                                .toString());
    ShowState();
    if (!FScoreStore->Writable()) ShowScoresUnsaved();
}

TMatch::~TMatch() {
    Close();
}

// --- Activation and shut-down ---------------------------------------------

void TMatch::Activate() {
    if (FSocket || FAddressLookup || FClosed) return;
    FView.ShowStatus(tr("Activating internet connection......wait 1:30 if stuck"));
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
    // Loopback alone is no network: another machine cannot reach it.
    const bool reachable =
        Address != QLatin1String("0.0.0.0") && !Address.startsWith(QLatin1String("127."));
    FView.ShowStatus(reachable ? tr("Internet connection active.")
                               : tr("Internet connection not available."));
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
        FSocket->OnDataAvailable = nullptr;
        FSocket->OnSessionAvailable = nullptr;
        FSocket->OnSessionConnected = nullptr;
        FSocket->OnSessionClosed = nullptr;
        // Whatever is still reported goes nowhere, and no box is shown.
        FSocket->OnErrorOccurred = [](TSockets*, int, int, const QString&) {};
        FSocket->Disconnect();
        // Closed while Join's name lookup runs the event loop inside the
        // component: it goes once that call has returned.
        if (FInsideConnect)
            FSocket->deleteLater();
        else
            delete FSocket;
        FSocket = nullptr;
    }
    delete FPortMapper; // removes the router's mapping
    FPortMapper = nullptr;
}

// --- The player's controls -------------------------------------------------

TControlsState TMatch::Controls() const {
    TControlsState state;
    if (FClosed) return {false, false, false};
    switch (FRole) {
    case TRole::Host:
        state = {OpponentOnLine() && FGame.Decided(), false, OpponentOnLine()};
        state.Restarts = true;
        break;
    case TRole::Joiner:
        state = {false, false, OpponentOnLine()};
        break;
    case TRole::None:
        return state;
    }
    if (!OpponentOnLine()) return state;
    const TAgreements& a = FAgreements;
    state.PeerClassic = !a.Speaks();
    state.Resign = a.Offers(QStringLiteral("resign")) && !FGame.Decided();
    state.Draw = a.Offers(QStringLiteral("draw")) && !FGame.Decided() && !a.Outgoing(TRequest::Draw);
    state.Rematch = a.Offers(QStringLiteral("rematch")) && !a.Outgoing(TRequest::Rematch);
    state.Takeback = a.Offers(QStringLiteral("takeback")) && CanAskTakeback();
    return state;
}

TTurnShown TMatch::Turn() const {
    // Nobody is to move in a decided game.
    if (!OpponentOnLine() || FClosed || FGame.Decided()) return TTurnShown::None;
    return LocalToMove() ? TTurnShown::Own : TTurnShown::Opponent;
}

void TMatch::ShowState() {
    FView.ShowGame(FGame);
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
    FView.ShowStatus(tr("Waiting for other player."));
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
    if (FClosed) return;
    if (FIsHost) Send(RestartMessage);
    ApplyRestart();
}

void TMatch::ApplyRestart() {
    LapseRequests(true);
    FGame.Restart();
    ShowState();
}

void TMatch::Join() {
    if (!FSocket || FClosed) return;
    FIsHost = false;
    FView.ShowStatus(tr("Looking for game."));
    QString address;
    if (FView.AskJoinAddress(address) && !address.isEmpty()) {
        FSocket->IPAddr = address;
        FSocket->Port = QString::number(GamePort);
    }
    if (FClosed) return; // the window went while the dialog was open
    FSession.Joining();
    FRole = TRole::Joiner;
    FConnectFailed = false;
    // A name is looked up with the event loop running: the buttons are
    // greyed meanwhile, and the window may close before SConnect returns.
    ShowState();
    TSockets* socket = FSocket;
    FInsideConnect = true;
    socket->SConnect();
    FInsideConnect = false;
    if (FClosed) return;
    // A name with several addresses is still being raced: its outcome comes
    // as an event.
    if (FConnectFailed || (socket->DataSocket() < 0 && !socket->IsRacing())) JoinFailed();
}

void TMatch::JoinFailed() {
    // A box that stopped the attempt ("Cannot convert host address") stays
    // said in the status bar; a socket error already is.
    if (!FSocket->StoppedBy().isEmpty()) FView.ShowStatus(FSocket->StoppedBy());
    ConnectionEnded(false);
}

void TMatch::Pass() {
    if (FClosed || !OpponentOnLine() || !LocalToMove() || FGame.Decided()) return;
    FGame.Pass();
    LapseRequests(false);
    Send(PassMessage);
    ShowState();
}

// --- Counts ------------------------------------------------------------------

namespace {

// A count one higher, staying at the largest value.
void CountUp(int32_t& Count) {
    if (Count < std::numeric_limits<int32_t>::max()) ++Count;
}

// The opponent's count as shown, one higher as its own copy counts it; a
// text that is no count stays as it is.
QString CountedUp(const QString& Shown) {
    bool number = false;
    const qint64 count = Shown.trimmed().toLongLong(&number);
    if (!number || count < 0 || count >= std::numeric_limits<int32_t>::max()) return Shown;
    return QString::number(count + 1);
}

} // namespace

void TMatch::CountWin() {
    DecideFor(LocalSide());
}

void TMatch::CountLoss() {
    DecideFor(uint8_t(1 - LocalSide()));
}

void TMatch::DecideFor(uint8_t Winner) {
    if (FGame.Decided() || FClosed) return;
    FGame.Resign(uint8_t(1 - Winner));
    ResultReached();
}

// The counts are saved at once (a count is never lost to a crash), and the
// starting copy may then restart. A drawn game counts for nobody.
void TMatch::ResultReached() {
    const TGameResult result = FGame.Result();
    if (result == TGameResult::Undecided || FClosed) return;
    if (result != TGameResult::Drawn) {
        const bool won = (result == TGameResult::BlackWon) == FIsHost;
        CountUp(won ? FWins : FLosses);
        FView.ShowOwnCounts(FWins, FLosses);
        // The opponent's copy counts the same game the other way round.
        if (won)
            FOpponentLosses = CountedUp(FOpponentLosses);
        else
            FOpponentWins = CountedUp(FOpponentWins);
        FView.ShowOpponentCounts(FOpponentWins, FOpponentLosses);
        if (!SaveScores()) ShowScoresUnsaved();
    }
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
    FView.ShowNotice({tr("Your wins and losses cannot be saved:"),
                      tr("%1 cannot be written.")
                          .arg(QDir::toNativeSeparators(TScoreStore::Location()))});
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
    LanGames().Announce(AccountName(), quint16(FSocket->ListeningPort()),
                        {QStringLiteral("version=") + QCoreApplication::applicationVersion(),
                         QStringLiteral("proto=1")});
}

// --- The connection ----------------------------------------------------------

void TMatch::SessionAvailable() {
    if (FClosed) return;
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
    if (FClosed) return;
    ShowConnected();
    SendScores();
}

void TMatch::SessionClosed(int Socket) {
    if (FClosed) return;
    if (Socket != FSocket->DataSocket()) return;
    // A peer whose stream has ended no longer plays, even if it still reads:
    // its connection is closed before anyone else may connect.
    ConnectionEnded(true);
}

void TMatch::ConnectionEnded(bool Orderly) {
    const TPeerSession::TEnd end = FSession.Ended(Orderly);
    // Requests die with the connection, and the name with the opponent.
    FAgreements.Reset();
    FOpponentName.clear();
    FView.ShowOpponentName(QString());
    ShowRequestState();
    if (FSocket->DataSocket() >= 0) FSocket->Disconnect();
    if (const QString told = TPeerSession::Told(end); !told.isEmpty()) FView.ShowStatus(told);
    if (!FIsHost) FRole = TRole::None;
    ShowState();
    UpdateAnnouncement();
}

void TMatch::ShowConnected() {
    FSession.Opened();
    FAgreements.Reset();
    FOpponentName.clear();
    FView.ShowOpponentName(QString());
    UpdateAnnouncement();
    FSplitter.Reset();
    // Every opponent begins at the opening position, as the joining copy
    // does: a game left unfinished by an earlier opponent counts for nobody.
    ApplyRestart();
    FView.ShowOpponentAddress(FSocket->IPAddr);
    FView.ShowStatus(tr("Connected to opponent."));
    FView.ShowSides(FIsHost);
    ShowState();
}

void TMatch::Send(const QByteArray& Bytes) {
    if (FOutgoing)
        FOutgoing(Bytes);
    else if (FSocket)
        FSocket->SetText(Bytes);
}

void TMatch::PlayOffline(bool Host, std::function<void(const QByteArray&)> Outgoing) {
    if (FClosed) return;
    FOutgoing = std::move(Outgoing);
    FIsHost = Host;
    FRole = Host ? TRole::Host : TRole::Joiner;
    FFirstStart = !Host;
    FSession.Opened();
    FAgreements.Reset();
    FOpponentName.clear();
    FView.ShowOpponentName(QString());
    FSplitter.Reset();
    ApplyRestart();
    FView.ShowSides(FIsHost);
    ShowState();
    if (FOutgoing) SendScores();
}

void TMatch::ArrangeForTest(const std::function<void(TGame&)>& Arrange) {
    Arrange(FGame);
    ShowState();
}

void TMatch::SendScores() {
    // The hello rides in the score message's write, so that a classic copy
    // reads it as the rest of that message and ignores it.
    Send(MakeScoreMessage(QString::number(FWins), QString::number(FLosses)) + HelloMessage);
}

void TMatch::ErrorOccurred(int Socket, int Error, const QString& Msg) {
    if (FClosed) return;
    FView.ShowStatus(tr("Error:%1 %2").arg(QString::number(Error), Msg));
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

bool TMatch::CanPickUp(int Row, int Col) const {
    // With no opponent on the line a move would go nowhere: nothing is picked up.
    if (FClosed || !OpponentOnLine() || FGame.Decided() || !LocalToMove()) return false;
    if (FGame.At(Row, Col).Side != LocalSide()) return false;
    return !FGame.InJumpSequence() || (Row == FGame.ChainRow() && Col == FGame.ChainCol());
}

bool TMatch::TryMove(int FromRow, int FromCol, int ToRow, int ToCol) {
    if (!CanPickUp(FromRow, FromCol)) return false;
    TMoveStep step;
    const bool further = FGame.Judge(FromRow, FromCol, ToRow, ToCol).FurtherJump;
    if (!FGame.PlayStep(FromRow, FromCol, ToRow, ToCol, &step)) return false;
    FView.PlayMoveSound();
    Send(MakeMoveMessage(FromRow, FromCol, ToRow, ToCol, step.Captured, further));
    LapseRequests(false);
    if (further) {
        // The turn stays for the next jump: only the game has changed.
        FView.ShowGame(FGame);
        return true;
    }
    if (FGame.Decided())
        ResultReached();
    else
        ShowState();
    return true;
}

// --- What the peer sends ----------------------------------------------------------

void TMatch::DataAvailable() {
    if (FClosed) return;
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
                FView.ShowStatus(tr("Opponent's move refused: not a legal move."));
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
            FOpponentWins = OneLine(message.Wins);
            FOpponentLosses = OneLine(message.Losses);
            FView.ShowOpponentCounts(FOpponentWins, FOpponentLosses);
            FSession.ScoresArrived();
            break;
        case TMessageKind::Leave:
            FView.ShowStatus(tr("Opponent has left the game."));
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
        case TMessageKind::Hello:
            HelloArrived();
            break;
        case TMessageKind::Extension:
            ApplyExtension(message);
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
    // Whoever had the turn, a pass hands it over and ends any jump sequence;
    // a decided game takes none.
    if (FGame.Decided()) return;
    FGame.Pass();
    LapseRequests(false);
    ShowState();
}

bool TMatch::ApplyMove(const TPeerMessage& Move) {
    if (FGame.Decided() || LocalToMove()) return true;
    // The sender's word decides whether its jump sequence goes on.
    if (!FGame.AllowsReported(Move.FromRow, Move.FromCol, Move.ToRow, Move.ToCol, Move.Captured,
                              Move.MoreJumps))
        return false;
    FGame.PlayStep(Move.FromRow, Move.FromCol, Move.ToRow, Move.ToCol, Move.MoreJumps);
    FView.PlayMoveSound();
    LapseRequests(false);
    FView.DrawAttention();
    if (Move.MoreJumps) {
        // The sender keeps the turn for a further jump: only the piece that
        // landed may move next, and only by jumps.
        FView.ShowGame(FGame);
        return true;
    }
    if (FGame.Decided())
        ResultReached();
    else
        ShowState();
    return true;
}

// --- Chat ------------------------------------------------------------------------

void TMatch::SendChatLine(const QString& Line) {
    const QString line = Line.left(MaxChatLine);
    if (line.isEmpty() || FClosed) return;
    // Chat may be refused while much waits for a peer that reads slowly
    // (game messages never are): the player sees which line did not go.
    // A peer that reads UTF-8 gets the line as it was typed.
    QByteArray bytes;
    if (OpponentOnLine() && FAgreements.Offers(QStringLiteral("chat"))) {
        QString cut = line;
        while (cut.toUtf8().size() > ExtensionDataLimit)
            cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
        bytes = MakeExtensionMessage(TExtension::Chat, cut.toUtf8());
    } else {
        bytes = MakeChatMessage(line);
    }
    const bool sent = FSocket && FSocket->SetTextIfRoom(bytes);
    FView.ShowOwnLine(tr("<You>") + u' ' + line +
                      (sent ? QString() : u' ' + tr("(not sent)")));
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
        ShowChatLine(OpponentPrefix() + More);
        return;
    }
    FView.ExtendChatLine(OneLine(More));
}

QString TMatch::OpponentPrefix() const {
    return FOpponentName.isEmpty() ? u' ' + tr("<Opp>") + u' '
                                   : QStringLiteral(" <") + FOpponentName + QStringLiteral("> ");
}

// --- The extension channel ----------------------------------------------------------

QString TMatch::PlayerName() const {
    return FPlayerName.isEmpty() ? AccountName() : FPlayerName;
}

void TMatch::SetPlayerName(const QString& Name) {
    FPlayerName = PlainName(Name);
    QSettings store(TScoreStore::Location(), TScoreStore::Format());
    if (FPlayerName.isEmpty())
        store.remove(QStringLiteral("Player/Name"));
    else
        store.setValue(QStringLiteral("Player/Name"), FPlayerName);
    store.sync();
    if (OpponentOnLine() && FAgreements.Offers(QStringLiteral("name")))
        SendExtension(TExtension::Name, PlayerName().toUtf8());
}

void TMatch::SendExtension(TExtension Kind, const QByteArray& Data) {
    // Nothing beyond the hello goes to a peer that has not said it reads it.
    if (FAgreements.Speaks()) Send(MakeExtensionMessage(Kind, Data));
}

void TMatch::HelloArrived() {
    if (!FAgreements.HelloArrived()) return;
    SendExtension(TExtension::Features, TAgreements::OwnFeatures());
    SendExtension(TExtension::Name, PlayerName().toUtf8());
    ShowState();
}

void TMatch::LapseRequests(bool NewGame) {
    FAgreements.Lapse(NewGame);
    ShowRequestState();
}

bool TMatch::AnswerableRequest(TRequest& Kind) const {
    for (const TRequest k : {TRequest::Takeback, TRequest::Draw, TRequest::Rematch})
        if (FAgreements.Incoming(k)) {
            Kind = k;
            return true;
        }
    return false;
}

void TMatch::ShowRequestState() {
    TRequest kind;
    if (AnswerableRequest(kind)) {
        switch (kind) {
        case TRequest::Draw:
            FView.ShowRequest(tr("Your opponent offers a draw."), true);
            return;
        case TRequest::Rematch:
            FView.ShowRequest(tr("Your opponent asks for a new game."), true);
            return;
        case TRequest::Takeback:
            FView.ShowRequest(tr("Your opponent asks to take back their last move."), true);
            return;
        }
    }
    if (FAgreements.Outgoing(TRequest::Draw))
        FView.ShowRequest(tr("Draw offered: waiting for your opponent's answer."), false);
    else if (FAgreements.Outgoing(TRequest::Rematch))
        FView.ShowRequest(tr("New game asked for: waiting for your opponent's answer."), false);
    else if (FAgreements.Outgoing(TRequest::Takeback))
        FView.ShowRequest(tr("Takeback asked for: waiting for your opponent's answer."), false);
    else
        FView.ShowRequest(QString(), false);
}

bool TMatch::TakebackAllowed(uint8_t Asker) const {
    if (!OpponentOnLine() || FGame.Decided() || !FGame.CanUndo()) return false;
    // The player who just moved (a whole turn with a move in it), before the
    // other has answered it.
    const TTurnRecord* last = FGame.LastTurn();
    return last->Side == Asker && last->Complete && !last->Steps.empty() &&
           FGame.SideToMove() != Asker && !FGame.InJumpSequence();
}

bool TMatch::CanAskTakeback() const {
    return !FAgreements.Outgoing(TRequest::Takeback) && TakebackAllowed(LocalSide());
}

void TMatch::Resign() {
    if (!Controls().Resign) return;
    SendExtension(TExtension::Resign);
    FView.ShowStatus(tr("You resigned."));
    CountLoss();
}

void TMatch::MakeRequest(TRequest Kind, TExtension Message, int Turns) {
    FAgreements.Ask(Kind, Turns);
    SendExtension(Message, Kind == TRequest::Takeback ? QByteArray::number(Turns) : QByteArray());
    ShowRequestState();
    ShowState();
}

void TMatch::OfferDraw() {
    if (Controls().Draw) MakeRequest(TRequest::Draw, TExtension::DrawOffer);
}

void TMatch::AskRematch() {
    if (Controls().Rematch) MakeRequest(TRequest::Rematch, TExtension::RematchAsk);
}

void TMatch::AskTakeback() {
    if (Controls().Takeback)
        MakeRequest(TRequest::Takeback, TExtension::TakebackAsk, FGame.TurnCount());
}

void TMatch::AcceptRequest() {
    TRequest kind;
    if (FClosed || !OpponentOnLine() || !AnswerableRequest(kind)) return;
    FAgreements.EndIncoming(kind);
    switch (kind) {
    case TRequest::Draw:
        SendExtension(TExtension::DrawAccept);
        DecideDraw();
        break;
    case TRequest::Rematch:
        SendExtension(TExtension::RematchAccept);
        // The starting copy begins every game; the joining one waits for it.
        if (FIsHost) Restart();
        FView.ShowStatus(tr("New game."));
        break;
    case TRequest::Takeback:
        SendExtension(TExtension::TakebackAccept,
                      QByteArray::number(FAgreements.IncomingTurns(kind)));
        UndoLastTurn();
        break;
    }
    ShowRequestState();
    ShowState();
}

void TMatch::DeclineRequest() {
    TRequest kind;
    if (FClosed || !OpponentOnLine() || !AnswerableRequest(kind)) return;
    FAgreements.EndIncoming(kind);
    const TExtension answer[] = {TExtension::DrawDecline, TExtension::RematchDecline,
                                 TExtension::TakebackDecline};
    SendExtension(answer[int(kind)]);
    ShowRequestState();
}

void TMatch::DecideDraw() {
    if (FGame.Decided()) return;
    FGame.AgreeDraw();
    FView.ShowStatus(tr("Draw agreed."));
    ResultReached();
}

void TMatch::UndoLastTurn() {
    if (!FGame.Undo()) return;
    LapseRequests(false);
    FView.ShowStatus(tr("Move taken back."));
    FView.PlayMoveSound();
    ShowState();
}

void TMatch::ApplyExtension(const TPeerMessage& Message) {
    // Only a peer that said hello sends these; anything else is read over.
    if (!FAgreements.Speaks() || !OpponentOnLine()) return;
    const TAgreements& a = FAgreements;
    switch (TExtension(Message.Extension)) {
    case TExtension::Features:
        FAgreements.FeaturesArrived(Message.Data);
        break;
    case TExtension::Name:
        FOpponentName = PlainName(QString::fromUtf8(Message.Data));
        FView.ShowOpponentName(FOpponentName);
        break;
    case TExtension::Chat:
        if (!a.Offers(QStringLiteral("chat"))) break;
        ShowChatLine(OpponentPrefix() + PlainChatLine(Message.Data).left(MaxChatLine));
        FPeerLineLast = false; // a whole line: nothing continues it
        FView.DrawAttention();
        break;
    case TExtension::Resign:
        if (!a.Offers(QStringLiteral("resign")) || FGame.Decided()) break;
        FView.ShowStatus(tr("Opponent resigned."));
        CountWin();
        break;
    case TExtension::DrawOffer:
        if (!a.Offers(QStringLiteral("draw")) || FGame.Decided()) break;
        if (FAgreements.Outgoing(TRequest::Draw)) {
            // Both offered: agreed.
            FAgreements.EndOutgoing(TRequest::Draw);
            SendExtension(TExtension::DrawAccept);
            DecideDraw();
        } else if (FAgreements.Heard(TRequest::Draw)) {
            FView.DrawAttention();
        }
        break;
    case TExtension::DrawAccept:
        if (!a.Outgoing(TRequest::Draw)) break;
        FAgreements.EndOutgoing(TRequest::Draw);
        DecideDraw();
        break;
    case TExtension::DrawDecline:
        if (!a.Outgoing(TRequest::Draw)) break;
        FAgreements.EndOutgoing(TRequest::Draw);
        FView.ShowStatus(tr("Your opponent declined the draw."));
        break;
    case TExtension::RematchAsk:
        if (!a.Offers(QStringLiteral("rematch"))) break;
        if (FAgreements.Heard(TRequest::Rematch)) FView.DrawAttention();
        break;
    case TExtension::RematchAccept:
        if (!a.Outgoing(TRequest::Rematch)) break;
        FAgreements.EndOutgoing(TRequest::Rematch);
        if (FIsHost) Restart();
        FView.ShowStatus(tr("New game."));
        break;
    case TExtension::RematchDecline:
        if (!a.Outgoing(TRequest::Rematch)) break;
        FAgreements.EndOutgoing(TRequest::Rematch);
        FView.ShowStatus(tr("Your opponent declined a new game."));
        break;
    case TExtension::TakebackAsk: {
        if (!a.Offers(QStringLiteral("takeback"))) break;
        bool number = false;
        const int asked = Message.Data.toInt(&number);
        // Only the peer's own last move, while this player has not answered it.
        const bool valid = number && asked == FGame.TurnCount() &&
                           TakebackAllowed(uint8_t(1 - LocalSide()));
        if (valid && FAgreements.Heard(TRequest::Takeback, asked)) FView.DrawAttention();
        break;
    }
    case TExtension::TakebackAccept: {
        bool number = false;
        const int turns = Message.Data.toInt(&number);
        if (!a.Outgoing(TRequest::Takeback) || !number || turns != a.OutgoingTurns(TRequest::Takeback) ||
            turns != FGame.TurnCount() || FGame.Decided())
            break;
        FAgreements.EndOutgoing(TRequest::Takeback);
        UndoLastTurn();
        break;
    }
    case TExtension::TakebackDecline:
        if (!a.Outgoing(TRequest::Takeback)) break;
        FAgreements.EndOutgoing(TRequest::Takeback);
        FView.ShowStatus(tr("Your opponent declined the takeback."));
        break;
    }
    ShowRequestState();
    ShowState();
}
