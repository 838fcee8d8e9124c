#include "session/Match.h"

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

TMatch::TMatch(TMatchView& View, QObject* Parent)
    : QObject(Parent), FView(View), FPresence(new TPresence(View, this)),
      FStore(std::make_unique<TSettingsStore>()), FScores(*FStore) {
    FView.ShowOwnCounts(FScores.Wins(), FScores.Losses());
    FPlayerName = PlainName(FStore->ReadText(QStringLiteral("Player"), QStringLiteral("Name")));
    ShowState();
    if (!FStore->Writable()) ShowScoresUnsaved();
}

TMatch::~TMatch() {
    Close();
}

// --- Activation and shut-down ---------------------------------------------

void TMatch::Activate() {
    if (FState != TConnectionState::Inactive) return;
    FState = TConnectionState::Activating;
    FView.ShowStatus(tr("Activating internet connection......wait 1:30 if stuck"));
    connect(FPresence, &TPresence::Found, this, &TMatch::ActivateWithAddress);
    FPresence->Look(AddressSources, AddressLookupBoundMs);
}

void TMatch::FinishActivationNow() {
    if (FState == TConnectionState::Activating) FPresence->FinishNow();
}

void TMatch::ActivateWithAddress(const QString& Address) {
    if (FState != TConnectionState::Activating) return;
    FState = TConnectionState::Idle;
    FSocket = new TSockets(this);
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
}

void TMatch::Close() {
    if (IsClosed()) return;
    FState = TConnectionState::Closed;
    if (FSocket) FSocket->SetText(LeaveMessage);
    UpdateAnnouncement(); // withdrawn: this copy is going
    SaveScores();
    FScores.Forget();
    FStore.reset();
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
    FPresence->Unmap();
}

// --- The player's controls -------------------------------------------------

TControlsState TMatch::Controls() const {
    TControlsState state;
    switch (FState) {
    case TConnectionState::Closed:
        return {false, false, false};
    case TConnectionState::Listening:
    case TConnectionState::HostConnected:
        state = {OpponentOnLine() && FGame.Decided(), false, OpponentOnLine()};
        state.Restarts = true;
        break;
    case TConnectionState::Joining:
    case TConnectionState::JoinerConnected:
        state = {false, false, OpponentOnLine()};
        break;
    case TConnectionState::Inactive:
    case TConnectionState::Activating:
    case TConnectionState::Idle:
        return state;
    }
    if (!OpponentOnLine()) return state;
    state.PeerClassic = !FChannel.Speaks();
    state.Resign = FChannel.Offers(QStringLiteral("resign")) && !FGame.Decided();
    state.Draw = FChannel.MayAsk(TRequest::Draw) && !FGame.Decided();
    state.Rematch = FChannel.MayAsk(TRequest::Rematch);
    state.Takeback = FChannel.MayAsk(TRequest::Takeback) && TakebackAllowed(LocalSide());
    return state;
}

TTurnShown TMatch::Turn() const {
    // Nobody is to move in a decided game.
    if (!OpponentOnLine() || IsClosed() || FGame.Decided()) return TTurnShown::None;
    return LocalToMove() ? TTurnShown::Own : TTurnShown::Opponent;
}

void TMatch::ShowState() {
    FView.ShowGame(FGame);
    FView.ShowTurn(Turn());
    FView.ShowControls(Controls());
}

void TMatch::Start() {
    if (IsHost()) {
        // Restart: only a decided game with the opponent still there.
        if (Controls().Start) Restart();
        return;
    }
    if (FState != TConnectionState::Idle) return;
    FView.ShowStatus(tr("Waiting for other player."));
    FSocket->StartListen();
    if (FSocket->ListenSocket() < 0) {
        // The error stays shown; Start and Join stay usable, so the player can
        // remove the cause and try again.
        if (!FSocket->StoppedBy().isEmpty()) FView.ShowStatus(FSocket->StoppedBy());
        return;
    }
    FPresence->Map(quint16(FSocket->ListeningPort()));
    FState = TConnectionState::Listening;
    ShowOwnAddress();
    UpdateAnnouncement();
    ShowState();
}

void TMatch::Restart() {
    if (IsClosed()) return;
    if (IsHost()) Send(RestartMessage);
    ApplyRestart();
}

void TMatch::ApplyRestart() {
    LapseRequests(true);
    FGame.Restart();
    ShowState();
}

void TMatch::Join() {
    if (!FSocket || IsClosed()) return;
    FView.ShowStatus(tr("Looking for game."));
    QString address;
    if (FView.AskJoinAddress(address) && !address.isEmpty()) {
        FSocket->IPAddr = address;
        FSocket->Port = QString::number(GamePort);
    }
    if (IsClosed()) return; // the window went while the dialog was open
    FState = TConnectionState::Joining;
    FConnectFailed = false;
    // A name is looked up with the event loop running: the buttons are
    // greyed meanwhile, and the window may close before SConnect returns.
    ShowState();
    TSockets* socket = FSocket;
    FInsideConnect = true;
    socket->SConnect();
    FInsideConnect = false;
    if (IsClosed()) return;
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
    if (IsClosed() || !OpponentOnLine() || !LocalToMove() || FGame.Decided()) return;
    FGame.Pass();
    LapseRequests(false);
    Send(PassMessage);
    ShowState();
}

// --- Counts ------------------------------------------------------------------

void TMatch::CountWin() {
    DecideFor(LocalSide());
}

void TMatch::CountLoss() {
    DecideFor(uint8_t(1 - LocalSide()));
}

void TMatch::DecideFor(uint8_t Winner) {
    if (FGame.Decided() || IsClosed()) return;
    FGame.Resign(uint8_t(1 - Winner));
    ResultReached();
}

// The counts are saved at once (a count is never lost to a crash), and the
// starting copy may then restart. A drawn game counts for nobody.
void TMatch::ResultReached() {
    const TGameResult result = FGame.Result();
    if (result == TGameResult::Undecided || IsClosed()) return;
    if (result != TGameResult::Drawn) {
        FScores.Count((result == TGameResult::BlackWon) == IsHost());
        FView.ShowOwnCounts(FScores.Wins(), FScores.Losses());
        FView.ShowOpponentCounts(FScores.OpponentWins(), FScores.OpponentLosses());
        if (!SaveScores()) ShowScoresUnsaved();
    }
    ShowState();
}

bool TMatch::SaveScores() {
    return FScores.Save();
}

void TMatch::ShowScoresUnsaved() {
    // Two short lines, so the transcript shows the notice from its start.
    FView.ShowNotice({tr("Your wins and losses cannot be saved:"),
                      tr("%1 cannot be written.")
                          .arg(QDir::toNativeSeparators(TSettingsStore::Location()))});
    FPeerLineLast = false;
}

// --- Own address, router and local network ----------------------------------

void TMatch::ShowOwnAddress() {
    if (FSocket) FPresence->Show(FSocket->ListenSocket() >= 0);
}

void TMatch::UpdateAnnouncement() {
    const bool waiting = FState == TConnectionState::Listening && FSocket->ListenSocket() >= 0;
    FPresence->Announce(waiting, PlayerName(), waiting ? quint16(FSocket->ListeningPort()) : 0);
}

// --- The connection ----------------------------------------------------------

void TMatch::SessionAvailable() {
    if (IsClosed()) return;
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
    if (IsClosed()) return;
    ShowConnected();
    SendScores();
}

void TMatch::SessionClosed(int Socket) {
    if (IsClosed()) return;
    if (Socket != FSocket->DataSocket()) return;
    // A peer whose stream has ended no longer plays, even if it still reads:
    // its connection is closed before anyone else may connect.
    ConnectionEnded(true);
}

void TMatch::ConnectionEnded(bool Orderly) {
    const TPeerSession::TEnd end =
        FSession.Ended(OpponentOnLine(), FState == TConnectionState::JoinerConnected, Orderly);
    // The starting copy waits for the next opponent; a joining one may start or join again.
    FState = IsHost() ? TConnectionState::Listening : TConnectionState::Idle;
    // Requests die with the connection, and the name with the opponent.
    FChannel.Reset();
    FView.ShowOpponentName(QString());
    ShowRequestState();
    if (FSocket->DataSocket() >= 0) FSocket->Disconnect();
    if (const QString told = TPeerSession::Told(end); !told.isEmpty()) FView.ShowStatus(told);
    ShowState();
    UpdateAnnouncement();
}

void TMatch::ShowConnected() {
    FState = IsHost() ? TConnectionState::HostConnected : TConnectionState::JoinerConnected;
    FSession = TPeerSession();
    FChannel.Reset();
    FView.ShowOpponentName(QString());
    UpdateAnnouncement();
    FSplitter.Reset();
    // Every opponent begins at the opening position, as the joining copy
    // does: a game left unfinished by an earlier opponent counts for nobody.
    ApplyRestart();
    FView.ShowOpponentAddress(FSocket->IPAddr);
    FView.ShowStatus(tr("Connected to opponent."));
    FView.ShowSides(IsHost());
    ShowState();
}

void TMatch::Send(const QByteArray& Bytes) {
    if (FOutgoing)
        FOutgoing(Bytes);
    else if (FSocket)
        FSocket->SetText(Bytes);
}

void TMatch::PlayOffline(bool Host, std::function<void(const QByteArray&)> Outgoing) {
    if (IsClosed()) return;
    FOutgoing = std::move(Outgoing);
    FState = Host ? TConnectionState::HostConnected : TConnectionState::JoinerConnected;
    FSession = TPeerSession();
    FChannel.Reset();
    FView.ShowOpponentName(QString());
    FSplitter.Reset();
    ApplyRestart();
    FView.ShowSides(IsHost());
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
    Send(MakeScoreMessage(QString::number(FScores.Wins()), QString::number(FScores.Losses())) +
         HelloMessage);
}

void TMatch::ErrorOccurred(int Socket, int Error, const QString& Msg) {
    if (IsClosed()) return;
    FView.ShowStatus(tr("Error:%1 %2").arg(QString::number(Error), Msg));
    if (FState == TConnectionState::Joining) {
        // The join did not come up; SConnect's own reports are wound up once
        // it has returned, never under its feet.
        if (FInsideConnect)
            FConnectFailed = true;
        else if (Socket == FSocket->DataSocket())
            JoinFailed();
        return;
    }
    if (OpponentOnLine() && BreaksConnection(Error) && Socket == FSocket->DataSocket())
        ConnectionEnded(false);
}

// --- Local play ----------------------------------------------------------------

bool TMatch::CanPickUp(int Row, int Col) const {
    // With no opponent on the line a move would go nowhere: nothing is picked up.
    if (IsClosed() || !OpponentOnLine() || FGame.Decided() || !LocalToMove()) return false;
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
    StepPlayed(further);
    return true;
}

void TMatch::StepPlayed(bool MoreJumps) {
    // The mover keeps the turn for the next jump: only the game has changed.
    if (MoreJumps)
        FView.ShowGame(FGame);
    else if (FGame.Decided())
        ResultReached();
    else
        ShowState();
}

// --- What the peer sends ----------------------------------------------------------

void TMatch::DataAvailable() {
    if (IsClosed()) return;
    ReceiveText(FSocket->GetText());
}

void TMatch::ReceiveText(const QByteArray& Text) {
    if (IsClosed()) return;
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
            if (!IsHost()) ApplyRestart();
            break;
        case TMessageKind::Score:
            FScores.OpponentSaid(OneLine(message.Wins), OneLine(message.Losses));
            FView.ShowOpponentCounts(FScores.OpponentWins(), FScores.OpponentLosses());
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
    // On "more jumps" only the piece that landed may move next, and only by jumps.
    StepPlayed(Move.MoreJumps);
    return true;
}

// --- Chat ------------------------------------------------------------------------

void TMatch::SendChatLine(const QString& Line) {
    const QString line = Line.left(MaxChatLine);
    if (line.isEmpty() || IsClosed()) return;
    // Chat may be refused while much waits for a peer that reads slowly
    // (game messages never are): the player sees which line did not go.
    // A peer that reads UTF-8 gets the line as it was typed.
    QByteArray bytes;
    if (OpponentOnLine() && FChannel.Offers(QStringLiteral("chat"))) {
        QString cut = line;
        while (cut.toUtf8().size() > ExtensionDataLimit)
            cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
        bytes = MakeExtensionMessage(TExtension::Chat, cut.toUtf8());
    } else {
        bytes = MakeChatMessage(line);
    }
    bool sent = false;
    if (FOutgoing) {
        FOutgoing(bytes);
        sent = true;
    } else {
        sent = FSocket && FSocket->SetTextIfRoom(bytes);
    }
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
    const QString name = FChannel.OpponentName();
    return name.isEmpty() ? u' ' + tr("<Opp>") + u' ' : QStringLiteral(" <") + name + QStringLiteral("> ");
}

// --- The extension channel ----------------------------------------------------------

QString TMatch::PlayerName() const {
    return FPlayerName.isEmpty() ? TDiscovery::PlayerName() : FPlayerName;
}

void TMatch::SetPlayerName(const QString& Name) {
    FPlayerName = PlainName(Name);
    if (FStore) {
        FStore->WriteText(QStringLiteral("Player"), QStringLiteral("Name"), FPlayerName);
        FStore->Flush();
    }
    if (OpponentOnLine() && FChannel.Offers(QStringLiteral("name")))
        SendExtension(TExtension::Name, PlayerName().toUtf8());
    UpdateAnnouncement(); // a waiting game is listed under the new name
}

void TMatch::SendExtension(TExtension Kind, const QByteArray& Data) {
    // Nothing beyond the hello goes to a peer that has not said it reads it.
    if (FChannel.Speaks()) Send(MakeExtensionMessage(Kind, Data));
}

void TMatch::HelloArrived() {
    if (!FChannel.HelloArrived()) return;
    SendExtension(TExtension::Features, TPeerChannel::OwnFeatures());
    SendExtension(TExtension::Name, PlayerName().toUtf8());
    ShowState();
}

void TMatch::LapseRequests(bool NewGame) {
    FChannel.Lapse(NewGame);
    ShowRequestState();
}

void TMatch::ShowRequestState() {
    bool answerable = false;
    const QString text = FChannel.RequestText(answerable);
    FView.ShowRequest(text, answerable);
}

bool TMatch::TakebackAllowed(uint8_t Asker) const {
    if (!OpponentOnLine() || FGame.Decided() || !FGame.CanUndo()) return false;
    // The player who just moved (a whole turn with a move in it), before the
    // other has answered it.
    const TTurnRecord* last = FGame.LastTurn();
    return last->Side == Asker && last->Complete && !last->Steps.empty() &&
           FGame.SideToMove() != Asker && !FGame.InJumpSequence();
}

TGameFacts TMatch::Facts() const {
    return {FGame.Decided(), FGame.TurnCount(), TakebackAllowed(uint8_t(1 - LocalSide()))};
}

void TMatch::Resign() {
    if (!Controls().Resign) return;
    SendExtension(TExtension::Resign);
    FView.ShowStatus(tr("You resigned."));
    CountLoss();
}

void TMatch::MakeRequest(TRequest Kind) {
    Send(FChannel.Ask(Kind, FGame.TurnCount()));
    ShowRequestState();
    ShowState();
}

void TMatch::OfferDraw() {
    if (Controls().Draw) MakeRequest(TRequest::Draw);
}

void TMatch::AskRematch() {
    if (Controls().Rematch) MakeRequest(TRequest::Rematch);
}

void TMatch::AskTakeback() {
    if (Controls().Takeback) MakeRequest(TRequest::Takeback);
}

void TMatch::AnswerRequest(bool Accept) {
    QByteArray answer;
    TChannelOutcome outcome;
    if (IsClosed() || !OpponentOnLine() || !FChannel.Answer(Accept, answer, outcome)) return;
    Send(answer);
    Apply(outcome);
    ShowRequestState();
    ShowState();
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
    if (!OpponentOnLine()) return;
    Apply(FChannel.Receive(Message, Facts()));
    ShowRequestState();
    ShowState();
}

void TMatch::Apply(const TChannelOutcome& Outcome) {
    using TWhat = TChannelOutcome::TWhat;
    if (!Outcome.Reply.isEmpty()) Send(Outcome.Reply);
    switch (Outcome.What) {
    case TWhat::Nothing:
        break;
    case TWhat::Name:
        FView.ShowOpponentName(Outcome.Text);
        break;
    case TWhat::Chat:
        ShowChatLine(OpponentPrefix() + Outcome.Text.left(MaxChatLine));
        FPeerLineLast = false; // a whole line: nothing continues it
        FView.DrawAttention();
        break;
    case TWhat::Resigned:
        FView.ShowStatus(tr("Opponent resigned."));
        CountWin();
        break;
    case TWhat::DrawAgreed:
        DecideDraw();
        break;
    case TWhat::NewGame:
        // The starting copy begins every game; the joining one waits for it.
        if (IsHost()) Restart();
        FView.ShowStatus(tr("New game."));
        break;
    case TWhat::TakeBack:
        UndoLastTurn();
        break;
    case TWhat::Asked:
        FView.DrawAttention();
        break;
    case TWhat::Declined:
        FView.ShowStatus(Outcome.Text);
        break;
    }
}
