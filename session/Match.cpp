#include "session/Match.h"

#include "net/AccountName.h"
#include "game/Notation.h"
#include "net/Sockets.h"

#include <QDir>

TMatch::TMatch(TMatchView& View, QObject* Parent)
    : QObject(Parent), FView(View), FStatus(View), FConnection(new TConnection(FStatus, this)),
      FPresence(new TPresence(View, this)), FStore(std::make_unique<TSettingsStore>()),
      FScores(*FStore), FChat(View) {
    FConnection->OnOpened = [this] {
        ShowConnected();
        SendScores();
    };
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
    if (IsHost())
        state = {.Start = OpponentOnLine() && FGame.Decided(), .Join = false,
                 .Pass = OpponentOnLine(), .Restarts = true};
    else if (State() == TConnection::TState::Joining || OpponentOnLine())
        state = {false, false, OpponentOnLine()};
    if (!OpponentOnLine()) return state;
    state.PeerClassic = !FChannel.Speaks();
    state.Resign = FChannel.Offers(QStringLiteral("resign")) && !FGame.Decided();
    state.Draw = FChannel.MayAsk(TRequest::Draw) && !FGame.Decided();
    state.Rematch = FChannel.MayAsk(TRequest::Rematch);
    state.Takeback = FChannel.MayAsk(TRequest::Takeback) && FGame.MayTakeBack(LocalSide());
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
}

void TMatch::ApplyRestart() {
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
    FStatus.ShowStatus(tr("Looking for game."));
    FConnection->Join(address.trimmed());
}

void TMatch::Pass() {
    if (IsClosed() || !OpponentOnLine() || !LocalToMove() || FGame.Decided()) return;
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
    const bool waiting =
        State() == TConnection::TState::Listening && Socket()->ListenSocket() >= 0;
    FPresence->Announce(waiting, PlayerName(), waiting ? quint16(Socket()->ListeningPort()) : 0);
}

// --- The connection ----------------------------------------------------------

void TMatch::ConnectionEnded() {
    // Requests die with the connection, and the name with the opponent.
    FChannel.Reset();
    FView.ShowOpponentName(QString());
    ShowRequestState();
    ShowState();
    UpdateAnnouncement();
}

void TMatch::ShowConnected() {
    FChannel.Reset();
    FView.ShowOpponentName(QString());
    UpdateAnnouncement();
    FSplitter.Reset();
    // Every opponent begins at the opening position, as the joining copy
    // does: a game left unfinished by an earlier opponent counts for nobody.
    ApplyRestart();
    if (Socket()) FView.ShowOpponentAddress(Socket()->IPAddr);
    FStatus.ShowStatus(tr("Connected to opponent."));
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

void TMatch::ReceiveText(const QByteArray& Text) {
    if (IsClosed()) return;
    for (const TPeerMessage& message : FSplitter.Feed(Text)) {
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
            break;
        case TMessageKind::Leave:
            FStatus.ShowStatus(tr("Opponent has left the game."));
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
    const QString name = FChannel.OpponentName();
    return name.isEmpty() ? u' ' + tr("<Opp>") + u' ' : QStringLiteral(" <") + name + QStringLiteral("> ");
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
