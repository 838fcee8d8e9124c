#include "session/Match.h"

#include "net/AccountName.h"
#include "game/Notation.h"
#include "net/Sockets.h"
#include "session/InviteCode.h"
#include "session/Resume.h"

#include <QDir>

TMatch::TMatch(TMatchView& View, QObject* Parent, TTimerSource& Timers)
    : QObject(Parent), FView(View), FStatus(View), FConnection(new TConnection(FStatus, this, Timers)),
      FPresence(new TPresence(View, this)), FStore(std::make_unique<TSettingsStore>()),
      FScores(*FStore), FChat(View), FDramlet(*this, View, FStatus, FChat, *FConnection, Timers) {
    FConnection->OnOpened = [this] {
        ShowConnected();
        // A starting copy that waits for its opponent says nothing until the
        // connector shows it is a Dramlet: a classic one is turned away unseen.
        if (!(IsHost() && FDramlet.Rejoin().Answering())) SendScores();
    };
    FDramlet.ReadSettings(*FStore);
    FConnection->SecureLayers = DefaultSecureLayers;
    FConnection->OnReceived = [this](const QByteArray& Text) { ReceiveText(Text); };
    FConnection->OnEnded = [this] { ConnectionEnded(); };
    FConnection->OnChanged = [this] { ShowState(); };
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
    if (!FConnection->BeginActivation()) return;
    FStatus.ShowStatus(tr("Activating internet connection......wait 1:30 if stuck"));
    connect(FPresence, &TPresence::Found, this, &TMatch::ActivateWithAddress);
    FPresence->Look(AddressSources, AddressLookupBoundMs);
}

void TMatch::FinishActivationNow() {
    if (State() == TConnection::TState::Activating) FPresence->FinishNow();
}

void TMatch::ActivateWithAddress(const QString& Address) {
    if (State() != TConnection::TState::Activating) return;
    FConnection->KeepAlive = KeepAlive;
    FConnection->Activate(Address);
    // Loopback alone is no network: another machine cannot reach it.
    const bool reachable =
        Address != QLatin1String("0.0.0.0") && !Address.startsWith(QLatin1String("127."));
    FStatus.ShowStatus(reachable ? tr("Internet connection active.")
                                 : tr("Internet connection not available."));
    ShowOwnAddress();
}

void TMatch::Close() {
    if (IsClosed()) return;
    FDramlet.KeepUnfinished(true);
    FConnection->Close();
    UpdateAnnouncement(); // withdrawn: this copy is going
    SaveScores();
    FScores.Forget();
    FStore.reset();
    FPresence->Unmap();
}

// --- The player's controls -------------------------------------------------

TControlsState TMatch::Controls() const {
    if (IsClosed()) return {false, false, false};
    if (FInviting && !OpponentOnLine()) return {.Start = false, .Join = false};
    // Start and Join while neither listening nor joining; the starting copy's
    // Start restarts a decided game.
    TControlsState state;
    // The player may always stop waiting for an opponent who lost the link:
    // the starting copy by Restart, the joining one by Start or Join.
    if (FDramlet.Rejoin().Waiting() && !OpponentOnLine())
        return IsHost() ? TControlsState{.Start = true, .Join = false, .Restarts = true}
                        : TControlsState{};
    if (IsHost())
        state = {.Start = OpponentOnLine() && FGame.Decided(), .Join = false,
                 .Pass = OpponentOnLine(), .Restarts = true};
    else if (State() == TConnection::TState::Joining || OpponentOnLine())
        state = {false, false, OpponentOnLine()};
    if (!OpponentOnLine()) return state;
    // A connection that may bring a waiting game back plays nothing until it has.
    if (FDramlet.Rejoin().Answering())
        return {.Start = false, .Join = false, .Restarts = state.Restarts};
    FDramlet.AddControls(state);
    return state;
}

TTurnShown TMatch::Turn() const {
    // Nobody is to move in a decided game.
    if (!OpponentOnLine() || IsClosed() || FGame.Decided() || FDramlet.Rejoin().Answering())
        return TTurnShown::None;
    return LocalToMove() ? TTurnShown::Own : TTurnShown::Opponent;
}

void TMatch::ShowState() {
    FDramlet.KeepUnfinished();
    if (FReading > 0) {
        FStatePending = true;
        return;
    }
    FView.ShowGame(FGame);
    FView.ShowTurn(Turn());
    FView.ShowControls(Controls());
}

void TMatch::Start() {
    if (FDramlet.Rejoin().Waiting() && !OpponentOnLine()) {
        FConnection->CancelJoin();
        FDramlet.GiveUpWaiting(
            tr("The game with %1 was ended; it is not counted.").arg(FDramlet.Rejoin().Who()));
        if (IsHost()) return;
    }
    if (IsHost()) {
        // Restart: only a decided game with the opponent still there.
        if (Controls().Start) Restart();
        return;
    }
    if (!FConnection->ListenPrivately(FStartCode)) return;
    FPresence->Map(quint16(Socket()->ListeningPort()));
    ShowOwnAddress();
    UpdateAnnouncement();
    ShowState();
}

QString TMatch::StartPrivate() {
    if (IsHost() || IsClosed() || !Socket()) return QString();
    if (!FConnection->CanSecure()) {
        FStatus.ShowStatus(tr("This copy cannot start private games: its secure layer is missing."));
        return QString();
    }
    FStartCode = NewInviteCode();
    Start();
    FStartCode.clear();
    const QString code = IsHost() ? PrivateCode() : QString();
    if (!code.isEmpty())
        FStatus.ShowStatus(tr("Private game: waiting for your friend with the code %1.").arg(code));
    return code;
}

void TMatch::Restart() {
    if (IsClosed()) return;
    if (IsHost()) Send(RestartMessage);
    ApplyRestart();
    FDramlet.NameTheGame();
}

void TMatch::ApplyRestart() {
    FDramlet.NewGame();
    LapseRequests(true);
    FGame.Restart();
    ShowState();
}

void TMatch::Join() {
    if (!Socket() || IsClosed()) return;
    QString address, typed;
    // Cancel, or no address, leaves everything as it was; the window may
    // also have gone while the dialog was open.
    if (!FView.AskJoin(address, typed) || address.trimmed().isEmpty() || IsClosed()) return;
    QString code;
    if (!typed.trimmed().isEmpty()) {
        const std::optional<QString> normal = NormalInviteCode(typed);
        if (!normal) {
            FStatus.ShowStatus(tr("That is not a game's code: a code is a number and three words, "
                                  "such as 7-crimson-harbor-tulip."));
            return;
        }
        if (!FConnection->CanSecure()) {
            FStatus.ShowStatus(tr("This copy cannot join private games: its secure layer is missing."));
            return;
        }
        code = *normal;
    }
    if (FDramlet.Rejoin().Waiting() && !OpponentOnLine()) {
        FConnection->CancelJoin();
        FDramlet.GiveUpWaiting(
            tr("The game with %1 was ended; it is not counted.").arg(FDramlet.Rejoin().Who()));
    }
    FStatus.ShowStatus(tr("Looking for game."));
    FConnection->Join(address.trimmed(), code);
}

void TMatch::Pass() {
    if (!Controls().Pass || !LocalToMove() || FGame.Decided()) return;
    FGame.Pass();
    LapseRequests(false);
    Send(PassMessage);
    ShowState();
}

// --- Counts ------------------------------------------------------------------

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
    FChat.GameLine(ResultWords(result, FGame.End()));
    if (result != TGameResult::Drawn) {
        FScores.Count((result == TGameResult::BlackWon) == IsHost());
        FView.ShowOwnCounts(FScores.Wins(), FScores.Losses());
        FView.ShowOpponentCounts(FScores.OpponentWins(), FScores.OpponentLosses());
        if (!SaveScores()) ShowScoresUnsaved();
    }
    ShowState();
}

void TMatch::ShowScoresUnsaved() {
    // Two short lines, so the transcript shows the notice from its start.
    FChat.Notice({tr("Your wins and losses cannot be saved:"),
                  tr("%1 cannot be written.").arg(QDir::toNativeSeparators(TSettingsStore::Location()))});
}

// --- Own address, router and local network ----------------------------------

void TMatch::ShowOwnAddress() {
    if (Socket()) FPresence->Show(Socket()->ListenSocket() >= 0);
}

void TMatch::UpdateAnnouncement() {
    // A game that waits for its own opponent is not offered to others.
    const bool waiting = State() == TConnection::TState::Listening && Socket() &&
                         PrivateCode().isEmpty() &&
                         Socket()->ListenSocket() >= 0 && !FDramlet.Rejoin().Waiting();
    FPresence->Announce(waiting, PlayerName(), waiting ? quint16(Socket()->ListeningPort()) : 0);
}

// --- The connection ----------------------------------------------------------

void TMatch::ConnectionEnded() {
    if (!IsClosed()) FDramlet.Ended();
    ShowState();
    UpdateAnnouncement();
}

void TMatch::ShowConnected() {
    FDramlet.Opened();
    FView.ShowOpponentName(QString());
    UpdateAnnouncement();
    FSplitter.Reset();
    if (!FDramlet.Rejoin().Waiting()) {
        // Every opponent begins at the opening position, as the joining copy
        // does: a game left unfinished by an earlier opponent counts for nobody.
        ApplyRestart();
        FStatus.ShowStatus(tr("Connected to opponent."));
    }
    if (Socket()) FView.ShowOpponentAddress(Socket()->IPAddr);
    FView.ShowSides(IsHost());
    ShowState();
}

void TMatch::SetInviting(bool Inviting) {
    if (FInviting == Inviting) return;
    FInviting = Inviting;
    ShowState();
}

void TMatch::Send(const QByteArray& Bytes) {
    FConnection->Send(Bytes);
}

void TMatch::PlayOffline(bool Host, std::function<void(const QByteArray&)> Outgoing) {
    if (IsClosed()) return;
    const bool linked = bool(Outgoing);
    FConnection->OpenOffline(Host, std::move(Outgoing));
    FDramlet.Reset();
    FView.ShowOpponentName(QString());
    FSplitter.Reset();
    ApplyRestart();
    FView.ShowSides(IsHost());
    ShowState();
    if (linked) SendScores();
}

void TMatch::PlayOn(std::unique_ptr<TStream> Stream, bool Host) {
    FInviting = false;
    FConnection->OpenOn(std::move(Stream), Host);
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

// --- Local play ----------------------------------------------------------------

bool TMatch::CanPickUp(int Row, int Col) const {
    // With no opponent on the line a move would go nowhere: nothing is picked up.
    if (IsClosed() || !OpponentOnLine() || FGame.Decided() || !LocalToMove() ||
        FDramlet.Rejoin().Answering())
        return false;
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
        ShowGameOnly();
    else if (FGame.Decided())
        ResultReached();
    else
        ShowState();
}

// --- What the peer sends ----------------------------------------------------------

void TMatch::ShowGameOnly() {
    FDramlet.KeepUnfinished();
    if (FReading > 0)
        FGamePending = true;
    else
        FView.ShowGame(FGame);
}

void TMatch::ReceiveText(const QByteArray& Text) {
    if (IsClosed()) return;
    // However many messages the read holds, the window shows the game, the
    // turn and the controls once, as they are after the last of them.
    ++FReading;
    ApplyRead(Text);
    --FReading;
    if (FReading > 0) return;
    const bool state = FStatePending, game = FGamePending;
    FStatePending = FGamePending = false;
    if (state || game) FView.ShowGame(FGame);
    if (!state) return;
    FView.ShowTurn(Turn());
    FView.ShowControls(Controls());
}

void TMatch::ApplyRead(const QByteArray& Text) {
    bool scores = false;
    for (const TPeerMessage& message : FSplitter.Feed(Text)) {
        // Until a connection has shown whether it brings the waiting game
        // back, a Dramlet's game messages are for some other game.
        if (FDramlet.HoldsGameMessages() &&
            (message.Kind == TMessageKind::Move || message.Kind == TMessageKind::Pass ||
             message.Kind == TMessageKind::Restart))
            continue;
        switch (message.Kind) {
        case TMessageKind::Move:
            // Against the rules: dropped whole like a malformed message; what
            // came after it in the read is still applied.
            if (!ApplyMove(message))
                FStatus.ShowStatus(tr("Opponent's move refused: not a legal move."));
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
            FConnection->ScoresArrived();
            scores = true;
            break;
        case TMessageKind::Leave:
            FStatus.ShowStatus(tr("Opponent has left the game."));
            FDramlet.Left();
            FConnection->LeaveArrived();
            break;
        case TMessageKind::Control:
            break;
        case TMessageKind::Chat:
            FChat.OpponentLine(message.Chat);
            FView.DrawAttention();
            break;
        case TMessageKind::ChatMore:
            FChat.MoreOfTheLine(message.Chat, OpponentPrefix());
            break;
        case TMessageKind::Hello:
            FDramlet.HelloArrived();
            break;
        case TMessageKind::Extension:
            // The private game's word comes alone, before its end.
            if (message.Extension == int(TExtension::Private) && !IsHost())
                FConnection->PrivateArrived();
            else
                FDramlet.Receive(message);
            break;
        case TMessageKind::Malformed:
            // Checked whole before anything was applied: the game is as it
            // was, and the peer cannot pile error boxes up on the screen.
            FStatus.ShowStatus(OneLine(message.Error) + u'.');
            break;
        }
    }
    if (scores) FDramlet.ScoresArrived();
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
    if (IsClosed()) return;
    // A peer that reads UTF-8 gets the line as it was typed. Chat may be
    // refused while much waits for a peer that reads slowly (game messages
    // never are): the player sees which line did not go.
    const QByteArray bytes =
        TChat::Message(Line, OpponentOnLine() && FDramlet.Offers("chat"));
    if (bytes.isEmpty()) return;
    FChat.OwnLine(Line, FConnection->SendIfRoom(bytes));
}

QString TMatch::OpponentPrefix() const {
    return TChat::OpponentPrefix(FDramlet.Peer().OpponentName());
}

// --- The extension channel ----------------------------------------------------------

QString TMatch::PlayerName() const {
    return FPlayerName.isEmpty() ? AccountName() : FPlayerName;
}

void TMatch::SetPlayerName(const QString& Name) {
    FPlayerName = PlainName(Name);
    if (FStore) {
        FStore->WriteText(QStringLiteral("Player"), QStringLiteral("Name"), FPlayerName);
        FStore->Flush();
    }
    FDramlet.NameChanged();
    UpdateAnnouncement(); // a waiting game is listed under the new name
}

void TMatch::LapseRequests(bool NewGame) {
    FDramlet.Lapse(NewGame);
    NewGame ? FStatus.NewGame() : FStatus.Moved();
}

void TMatch::DecideDraw() {
    if (FGame.Decided()) return;
    FGame.AgreeDraw();
    FStatus.ShowUntil(tr("Draw agreed."), TStatusLine::TLapse::NewGame);
    ResultReached();
}

void TMatch::UndoLastTurn() {
    if (!FGame.Undo()) return;
    LapseRequests(false);
    FStatus.ShowUntil(tr("Move taken back."), TStatusLine::TLapse::NextMove);
    FChat.GameLine(tr("Move taken back."));
    FView.PlayMoveSound();
    ShowState();
}

void TMatch::GoOnWith(const TGame& Game) {
    FGame = Game;
    ShowState();
}
