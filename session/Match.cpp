#include "session/Match.h"

#include "net/AccountName.h"
#include "game/Notation.h"
#include "net/Sockets.h"
#include "session/Resume.h"

#include <QDir>

TMatch::TMatch(TMatchView& View, QObject* Parent, TTimerSource& Timers)
    : QObject(Parent), FView(View), FStatus(View), FConnection(new TConnection(FStatus, this)),
      FPresence(new TPresence(View, this)), FStore(std::make_unique<TSettingsStore>()),
      FScores(*FStore), FChat(View), FRejoin(FStatus, View, *FConnection, Timers) {
    FConnection->OnOpened = [this] {
        ShowConnected();
        // A starting copy that waits for its opponent says nothing until the
        // connector shows it is a Dramlet: a classic one is turned away unseen.
        if (!(IsHost() && FRejoin.Answering())) SendScores();
    };
    FRejoin.OnChanged = [this] {
        ShowState();
        UpdateAnnouncement();
    };
    FRejoin.OnNoAnswer = [this] { NotTheGame(tr("it did not say which game it brings")); };
    TRejoin::TSettings rejoin;
    bool ok = false;
    const int grace = FStore->ReadText(QStringLiteral("Network"), QStringLiteral("ResumeWaitSeconds")).toInt(&ok);
    if (ok && grace > 0) rejoin.GraceMs = std::min(grace, 86400) * 1000;
    FRejoin.SetSettings(rejoin);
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
    KeepUnfinished();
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
    // Start and Join while neither listening nor joining; the starting copy's
    // Start restarts a decided game.
    TControlsState state;
    // The player may always stop waiting for an opponent who lost the link:
    // the starting copy by Restart, the joining one by Start or Join.
    if (FRejoin.Waiting() && !OpponentOnLine())
        return IsHost() ? TControlsState{.Start = true, .Join = false, .Restarts = true}
                        : TControlsState{};
    if (IsHost())
        state = {.Start = OpponentOnLine() && FGame.Decided(), .Join = false,
                 .Pass = OpponentOnLine(), .Restarts = true};
    else if (State() == TConnection::TState::Joining || OpponentOnLine())
        state = {false, false, OpponentOnLine()};
    if (!OpponentOnLine()) return state;
    // A connection that may bring a waiting game back plays nothing until it has.
    if (FRejoin.Answering()) return {.Start = false, .Join = false, .Restarts = state.Restarts};
    state.PeerClassic = !FChannel.Speaks();
    state.Resign = FChannel.Offers(QStringLiteral("resign")) && !FGame.Decided();
    state.Draw = FChannel.MayAsk(TRequest::Draw) && !FGame.Decided();
    state.Rematch = FChannel.MayAsk(TRequest::Rematch);
    state.Takeback = FChannel.MayAsk(TRequest::Takeback) && FGame.MayTakeBack(LocalSide());
    return state;
}

TTurnShown TMatch::Turn() const {
    // Nobody is to move in a decided game.
    if (!OpponentOnLine() || IsClosed() || FGame.Decided() || FRejoin.Answering())
        return TTurnShown::None;
    return LocalToMove() ? TTurnShown::Own : TTurnShown::Opponent;
}

void TMatch::ShowState() {
    KeepUnfinished();
    FView.ShowGame(FGame);
    FView.ShowTurn(Turn());
    FView.ShowControls(Controls());
}

void TMatch::Start() {
    if (FRejoin.Waiting() && !OpponentOnLine()) {
        FConnection->CancelJoin();
        GiveUpWaiting(tr("The game with %1 was ended; it is not counted.").arg(FRejoin.Who()));
        if (IsHost()) return;
    }
    if (IsHost()) {
        // Restart: only a decided game with the opponent still there.
        if (Controls().Start) Restart();
        return;
    }
    if (!FConnection->Listen()) return;
    FPresence->Map(quint16(Socket()->ListeningPort()));
    ShowOwnAddress();
    UpdateAnnouncement();
    ShowState();
}

void TMatch::Restart() {
    if (IsClosed()) return;
    if (IsHost()) Send(RestartMessage);
    ApplyRestart();
    NameTheGame();
}

void TMatch::ApplyRestart() {
    // A new game with the same opponent replaces the one kept with it.
    if (FStore && OpponentOnLine() && !FChannel.OpponentName().isEmpty())
        FUnfinished.Forget(*FStore, FChannel.OpponentName());
    FRejoin.SetGameId({});
    LapseRequests(true);
    FGame.Restart();
    ShowState();
}

void TMatch::Join() {
    if (!Socket() || IsClosed()) return;
    QString address;
    // Cancel, or no address, leaves everything as it was; the window may
    // also have gone while the dialog was open.
    if (!FView.AskJoinAddress(address) || address.trimmed().isEmpty() || IsClosed()) return;
    if (FRejoin.Waiting() && !OpponentOnLine()) {
        FConnection->CancelJoin();
        GiveUpWaiting(tr("The game with %1 was ended; it is not counted.").arg(FRejoin.Who()));
    }
    FStatus.ShowStatus(tr("Looking for game."));
    FConnection->Join(address.trimmed());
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
    const bool waiting = State() == TConnection::TState::Listening &&
                         Socket()->ListenSocket() >= 0 && !FRejoin.Waiting();
    FPresence->Announce(waiting, PlayerName(), waiting ? quint16(Socket()->ListeningPort()) : 0);
}

// --- The connection ----------------------------------------------------------

void TMatch::ConnectionEnded() {
    // A game between two Dramlets that is not over waits for its opponent.
    const bool resumable = FChannel.Offers(QStringLiteral("resume")) &&
                           !FRejoin.GameId().isEmpty() && !FGame.Decided() &&
                           !FRejoin.Answering() && !IsClosed();
    const QString opponent = FChannel.OpponentName();
    // Requests die with the connection, and the name with the opponent
    // unless the game waits for that opponent.
    FChannel.Reset();
    if (resumable)
        FRejoin.Lost(opponent);
    else
        FRejoin.Failed();
    FView.ShowOpponentName(FRejoin.Waiting() ? TChat::NameShown(FRejoin.Opponent()) : QString());
    ShowRequestState();
    ShowState();
    UpdateAnnouncement();
}

void TMatch::ShowConnected() {
    FChannel.Reset();
    FView.ShowOpponentName(QString());
    UpdateAnnouncement();
    FSplitter.Reset();
    // A waiting game stays as it is until the peer shows whether it brings it back.
    FRejoin.Connected();
    if (!FRejoin.Waiting()) {
        // Every opponent begins at the opening position, as the joining copy
        // does: a game left unfinished by an earlier opponent counts for nobody.
        ApplyRestart();
        FStatus.ShowStatus(tr("Connected to opponent."));
    }
    if (Socket()) FView.ShowOpponentAddress(Socket()->IPAddr);
    FView.ShowSides(IsHost());
    ShowState();
}

void TMatch::Send(const QByteArray& Bytes) {
    FConnection->Send(Bytes);
}

void TMatch::PlayOffline(bool Host, std::function<void(const QByteArray&)> Outgoing) {
    if (IsClosed()) return;
    const bool linked = bool(Outgoing);
    FConnection->OpenOffline(Host, std::move(Outgoing));
    FChannel.Reset();
    FView.ShowOpponentName(QString());
    FSplitter.Reset();
    ApplyRestart();
    FView.ShowSides(IsHost());
    ShowState();
    if (linked) SendScores();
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
        FRejoin.Answering())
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
    if (MoreJumps) {
        KeepUnfinished();
        FView.ShowGame(FGame);
    }
    else if (FGame.Decided())
        ResultReached();
    else
        ShowState();
}

// --- What the peer sends ----------------------------------------------------------

void TMatch::ReceiveText(const QByteArray& Text) {
    if (IsClosed()) return;
    bool scores = false;
    for (const TPeerMessage& message : FSplitter.Feed(Text)) {
        // Until a connection has shown whether it brings the waiting game
        // back, a Dramlet's game messages are for some other game.
        if (FRejoin.Answering() && FChannel.Speaks() &&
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
            // Left on purpose: the game does not wait for that opponent.
            FRejoin.SetGameId({});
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
            HelloArrived();
            break;
        case TMessageKind::Extension:
            ApplyExtension(message);
            break;
        case TMessageKind::Malformed:
            // Checked whole before anything was applied: the game is as it
            // was, and the peer cannot pile error boxes up on the screen.
            FStatus.ShowStatus(OneLine(message.Error) + u'.');
            break;
        }
    }
    // Scores without a hello: a classic copy, which cannot bring a game back.
    if (scores && FRejoin.Answering() && !FChannel.Speaks())
        NotTheGame(tr("its copy cannot resume games"));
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
        TChat::Message(Line, OpponentOnLine() && FChannel.Offers(QStringLiteral("chat")));
    if (bytes.isEmpty()) return;
    FChat.OwnLine(Line, FConnection->SendIfRoom(bytes));
}

QString TMatch::OpponentPrefix() const {
    return TChat::OpponentPrefix(FChannel.OpponentName());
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
    // A waiting starting copy has said nothing yet: a Dramlet hears its scores now.
    if (IsHost() && FRejoin.Answering()) SendScores();
    SendExtension(TExtension::Features, TPeerChannel::OwnFeatures());
    SendExtension(TExtension::Name, PlayerName().toUtf8());
    ShowState();
}

void TMatch::LapseRequests(bool NewGame) {
    FChannel.Lapse(NewGame);
    NewGame ? FStatus.NewGame() : FStatus.Moved();
    ShowRequestState();
}

void TMatch::ShowRequestState() {
    bool answerable = false;
    if (FRejoin.Asking())
        FView.ShowRequest(tr("Go on with the unfinished game with %1?").arg(FRejoin.Who()), true);
    else
        FView.ShowRequest(FChannel.RequestText(answerable), answerable);
}

TGameFacts TMatch::Facts() const {
    return {FGame.Decided(), FGame.TurnCount(), FGame.MayTakeBack(uint8_t(1 - LocalSide()))};
}

void TMatch::Resign() {
    if (!Controls().Resign) return;
    SendExtension(TExtension::Resign);
    FStatus.ShowUntil(tr("You resigned."), TStatusLine::TLapse::NewGame);
    CountLoss();
}

void TMatch::MakeRequest(TRequest Kind) {
    const TControlsState c = Controls();
    if (!(Kind == TRequest::Draw ? c.Draw : Kind == TRequest::Rematch ? c.Rematch : c.Takeback))
        return;
    Send(FChannel.Ask(Kind, FGame.TurnCount()));
    FChat.GameLine(TPeerChannel::AskedByYou(Kind));
    ShowRequestState();
    ShowState();
}

void TMatch::AnswerRequest(bool Accept) {
    if (FRejoin.Asking() && OpponentOnLine()) {
        SendExtension(TExtension::ResumeAnswer, Accept ? "yes" : "no");
        return ApplyRejoin(FRejoin.PlayerAnswered(Accept, FGame, LocalSide()));
    }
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

void TMatch::ApplyExtension(const TPeerMessage& Message) {
    if (!OpponentOnLine()) return;
    const TExtension kind = TExtension(Message.Extension);
    if (kind == TExtension::Resume && FChannel.Speaks())
        return ApplyRejoin(FRejoin.Judge(Message.Data, FGame, LocalSide(), IsHost()));
    if (kind == TExtension::GameId && FChannel.Speaks() && !IsHost() && IsGameId(Message.Data))
        return FRejoin.SetGameId(Message.Data);
    Apply(FChannel.Receive(Message, Facts()));
    if (kind == TExtension::ResumeAnswer && FChannel.Speaks())
        return ApplyRejoin(FRejoin.PeerAnswered(Message.Data, FGame, LocalSide()));
    if (kind == TExtension::Features) {
        if (FRejoin.Answering() && !FChannel.Offers(QStringLiteral("resume")))
            NotTheGame(tr("its copy cannot resume games"));
        else if (!FChannel.Offers(QStringLiteral("name")))
            MetAgain();
    }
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
        FView.ShowOpponentName(TChat::NameShown(Outcome.Text));
        MetAgain();
        break;
    case TWhat::Chat:
        FChat.OpponentText(Outcome.Text, OpponentPrefix());
        FView.DrawAttention();
        break;
    case TWhat::Resigned:
        FStatus.ShowUntil(tr("Opponent resigned."), TStatusLine::TLapse::NewGame);
        CountWin();
        break;
    case TWhat::DrawAgreed:
        DecideDraw();
        break;
    case TWhat::NewGame:
        // The starting copy begins every game; the joining one waits for it.
        if (IsHost()) Restart();
        FStatus.ShowUntil(tr("New game."), TStatusLine::TLapse::NextMove);
        FChat.GameLine(tr("New game."));
        break;
    case TWhat::TakeBack:
        UndoLastTurn();
        break;
    case TWhat::Asked:
        FChat.GameLine(Outcome.Text);
        FView.DrawAttention();
        break;
    case TWhat::Declined:
        FStatus.ShowUntil(Outcome.Text, TStatusLine::TLapse::NextMove);
        FChat.GameLine(Outcome.Text);
        break;
    }
}

// --- A game that lost its link -------------------------------------------------------

void TMatch::MetAgain() {
    if (!FChannel.Offers(QStringLiteral("resume"))) return;
    // A game an earlier run kept with this opponent, in the same seats, is offered.
    QByteArray id;
    TGame kept;
    if (FRejoin.MayOffer() && FStore &&
        FUnfinished.Find(*FStore, FChannel.OpponentName(), IsHost(), id, kept)) {
        FGame = kept;
        FRejoin.Offer(FChannel.OpponentName(), id);
        ShowRequestState();
        ShowState();
        FView.DrawAttention();
    }
    if (const QByteArray state = FRejoin.StateToSend(FGame); !state.isEmpty())
        SendExtension(TExtension::Resume, state);
}

void TMatch::KeepUnfinished() {
    // While a connection shows what it brings, the game kept stays as it was.
    // A game the opponent left stays kept: either may come back to it later.
    if (!FStore || FRejoin.Answering()) return;
    if (FGame.Decided())
        FUnfinished.ForgetKept(*FStore, FRejoin.GameId());
    else if (Resumable() || FRejoin.Waiting())
        FUnfinished.Keep(*FStore, FRejoin.Waiting() ? FRejoin.Opponent() : FChannel.OpponentName(),
                         IsHost(), FRejoin.GameId(), FGame);
}

void TMatch::ApplyRejoin(const TRejoin::TAnswer& Answer) {
    using TWhat = TRejoin::TAnswer::TWhat;
    ShowRequestState();
    switch (Answer.What) {
    case TWhat::Nothing:
        break;
    case TWhat::NameTheGame:
        NameTheGame();
        break;
    case TWhat::NewGame:
        if (FRejoin.Waiting())
            GiveUpWaiting(Answer.Why);
        else
            Restart();
        break;
    case TWhat::GoesOn:
        ShowState();
        break;
    case TWhat::NotTheGame:
        NotTheGame(Answer.Why);
        break;
    }
}

void TMatch::NotTheGame(const QString& Why) {
    if (!FRejoin.Answering()) return;
    if (!IsHost() || FRejoin.FromStore()) return GiveUpWaiting(FRejoin.CannotGoOn(Why));
    // The seat stays the opponent's: the connector is turned away.
    FRejoin.TurnAway(FChannel.OpponentName(), Why);
    FChannel.Reset();
    FView.ShowOpponentName(QString());
}

void TMatch::GiveUpWaiting(const QString& Why) {
    if (FStore) FUnfinished.Forget(*FStore, FRejoin.Opponent());
    FRejoin.Stop();
    if (!OpponentOnLine()) FView.ShowOpponentName(QString());
    if (IsHost() && OpponentOnLine())
        Restart();
    else
        ApplyRestart();
    FStatus.ShowStatus(Why);
    UpdateAnnouncement();
}

void TMatch::NameTheGame() {
    if (!IsHost() || !OpponentOnLine() || !FChannel.Offers(QStringLiteral("resume"))) return;
    FRejoin.SetGameId(NewGameId());
    SendExtension(TExtension::GameId, FRejoin.GameId());
}
