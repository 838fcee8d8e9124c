#include "session/DramletChannel.h"

#include "session/Chat.h"
#include "session/Connection.h"
#include "session/Resume.h"
#include "session/SettingsStore.h"
#include "session/StatusLine.h"

#include <algorithm>

TDramletChannel::TDramletChannel(TMatchSide& Match, TMatchView& View, TStatusLine& Status,
                                 TChat& Chat, TConnection& Connection, TTimerSource& Timers)
    : FMatch(Match), FView(View), FStatus(Status), FChat(Chat),
      FRejoin(Status, View, Connection, Timers), FKeepTimer(Timers.Make([this] {
          if (FKeepPending) KeepUnfinished();
      })) {
    FRejoin.OnChanged = [this] {
        FMatch.ShowState();
        FMatch.UpdateAnnouncement();
    };
    FRejoin.OnNoAnswer = [this] { NotTheGame(tr("it did not say which game it brings")); };
}

void TDramletChannel::ReadSettings(const TSettingsStore& Store) {
    TRejoin::TSettings rejoin;
    bool ok = false;
    const int grace =
        Store.ReadText(QStringLiteral("Network"), QStringLiteral("ResumeWaitSeconds")).toInt(&ok);
    if (ok && grace > 0) rejoin.GraceMs = std::min(grace, 86400) * 1000;
    FRejoin.SetSettings(rejoin);
}

bool TDramletChannel::Resumable() const {
    return FMatch.OpponentOnLine() && Offers("resume") && !FRejoin.GameId().isEmpty() &&
           !FMatch.Game().Decided() && !FRejoin.Answering();
}

void TDramletChannel::AddControls(TControlsState& State) const {
    const TGame& game = FMatch.Game();
    State.PeerClassic = !FChannel.Speaks();
    State.Resign = Offers("resign") && !game.Decided();
    State.Draw = FChannel.MayAsk(TRequest::Draw) && !game.Decided();
    State.Rematch = FChannel.MayAsk(TRequest::Rematch);
    State.Takeback = FChannel.MayAsk(TRequest::Takeback) && game.MayTakeBack(LocalSide());
}

// --- The connection's life -----------------------------------------------------

void TDramletChannel::Opened() {
    FChannel.Reset();
    FRejoin.Connected();
}

void TDramletChannel::Ended() {
    const bool resumable = Offers("resume") && !FRejoin.GameId().isEmpty() &&
                           !FMatch.Game().Decided() && !FRejoin.Answering();
    const QString opponent = FChannel.OpponentName();
    // Requests die with the connection, and the name with the opponent
    // unless the game waits for that opponent.
    FChannel.Reset();
    if (resumable)
        FRejoin.Lost(opponent);
    else
        FRejoin.Failed();
    FView.ShowOpponentName(FRejoin.Waiting() ? TChat::NameShown(FRejoin.Opponent()) : QString());
    ShowRequest();
    // The game as it was when the link went is what a later run goes on with.
    KeepUnfinished(true);
}

void TDramletChannel::HelloArrived() {
    if (!FChannel.HelloArrived()) return;
    // A waiting starting copy has said nothing yet: a Dramlet hears its scores now.
    if (FMatch.IsHost() && FRejoin.Answering()) FMatch.SendScores();
    Send(TExtension::Features, TPeerChannel::OwnFeatures());
    Send(TExtension::Name, FMatch.PlayerName().toUtf8());
    FMatch.ShowState();
}

void TDramletChannel::ScoresArrived() {
    // Scores without a hello: a classic copy, which cannot bring a game back.
    if (FRejoin.Answering() && !FChannel.Speaks()) NotTheGame(tr("its copy cannot resume games"));
}

void TDramletChannel::Send(TExtension Kind, const QByteArray& Data) {
    // Nothing beyond the hello goes to a peer that has not said it reads it.
    if (FChannel.Speaks()) FMatch.Send(MakeExtensionMessage(Kind, Data));
}

// --- Requests ---------------------------------------------------------------------

void TDramletChannel::Lapse(bool NewGame) {
    FChannel.Lapse(NewGame);
    ShowRequest();
}

void TDramletChannel::ShowRequest() {
    bool answerable = false;
    if (FRejoin.Asking())
        FView.ShowRequest(tr("Go on with the unfinished game with %1?").arg(FRejoin.Who()), true);
    else
        FView.ShowRequest(FChannel.RequestText(answerable), answerable);
}

void TDramletChannel::Resign() {
    if (!FMatch.Controls().Resign) return;
    Send(TExtension::Resign);
    FStatus.ShowUntil(tr("You resigned."), TStatusLine::TLapse::NewGame);
    FMatch.CountLoss();
}

void TDramletChannel::MakeRequest(TRequest Kind) {
    const TControlsState c = FMatch.Controls();
    if (!(Kind == TRequest::Draw ? c.Draw : Kind == TRequest::Rematch ? c.Rematch : c.Takeback))
        return;
    FMatch.Send(FChannel.Ask(Kind, FMatch.Game().TurnCount()));
    FChat.GameLine(TPeerChannel::AskedByYou(Kind));
    ShowRequest();
    FMatch.ShowState();
}

void TDramletChannel::Answer(bool Accept) {
    if (!FMatch.OpponentOnLine()) return;
    if (FRejoin.Asking()) {
        Send(TExtension::ResumeAnswer, Accept ? "yes" : "no");
        return Judged([&](TGame& Game) { return FRejoin.PlayerAnswered(Accept, Game, LocalSide()); });
    }
    QByteArray answer;
    TChannelOutcome outcome;
    if (!FChannel.Answer(Accept, answer, outcome)) return;
    FMatch.Send(answer);
    Apply(outcome);
    ShowRequest();
    FMatch.ShowState();
}

void TDramletChannel::NameChanged() {
    if (FMatch.OpponentOnLine() && Offers("name")) Send(TExtension::Name, FMatch.PlayerName().toUtf8());
}

// --- What the peer sends -----------------------------------------------------------

void TDramletChannel::Receive(const TPeerMessage& Message) {
    if (!FMatch.OpponentOnLine()) return;
    const TExtension kind = TExtension(Message.Extension);
    // What cannot change anything costs nothing: a peer may send these again and again.
    if ((kind == TExtension::Resume && FRejoin.StateHeard()) ||
        (kind == TExtension::ResumeAnswer && !FRejoin.AwaitsAnswer()))
        return;
    if (kind == TExtension::Resume && FChannel.Speaks())
        return Judged([&](TGame& Game) {
            return FRejoin.Judge(Message.Data, Game, LocalSide(), FMatch.IsHost());
        });
    if (kind == TExtension::GameId && FChannel.Speaks() && !FMatch.IsHost() &&
        IsGameId(Message.Data))
        return FRejoin.SetGameId(Message.Data);
    if (kind == TExtension::ResumeAnswer && FChannel.Speaks())
        return Judged([&](TGame& Game) { return FRejoin.PeerAnswered(Message.Data, Game, LocalSide()); });
    const TGame& game = FMatch.Game();
    Apply(FChannel.Receive(Message, {game.Decided(), game.TurnCount(),
                                     game.MayTakeBack(uint8_t(1 - LocalSide()))}));
    if (kind == TExtension::Features) {
        if (FRejoin.Answering() && !Offers("resume"))
            NotTheGame(tr("its copy cannot resume games"));
        else if (!Offers("name"))
            MetAgain();
    }
    ShowRequest();
    FMatch.ShowState();
}

void TDramletChannel::Apply(const TChannelOutcome& Outcome) {
    using TWhat = TChannelOutcome::TWhat;
    if (!Outcome.Reply.isEmpty()) FMatch.Send(Outcome.Reply);
    switch (Outcome.What) {
    case TWhat::Nothing:
        break;
    case TWhat::Name:
        FView.ShowOpponentName(TChat::NameShown(Outcome.Text));
        MetAgain();
        break;
    case TWhat::Chat:
        FChat.OpponentText(Outcome.Text, TChat::OpponentPrefix(FChannel.OpponentName()));
        FView.DrawAttention();
        break;
    case TWhat::Resigned:
        FStatus.ShowUntil(tr("Opponent resigned."), TStatusLine::TLapse::NewGame);
        FMatch.CountWin();
        break;
    case TWhat::DrawAgreed:
        FMatch.DecideDraw();
        break;
    case TWhat::NewGame:
        // The starting copy begins every game; the joining one waits for it.
        if (FMatch.IsHost()) FMatch.Restart();
        FStatus.ShowUntil(tr("New game."), TStatusLine::TLapse::NextMove);
        FChat.GameLine(tr("New game."));
        break;
    case TWhat::TakeBack:
        FMatch.UndoLastTurn();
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

void TDramletChannel::MetAgain() {
    if (!Offers("resume")) return;
    // A game an earlier run kept with this opponent, in the same seats, is offered.
    QByteArray id;
    TGame kept;
    TSettingsStore* store = FMatch.Store();
    if (FRejoin.MayOffer() && store &&
        FUnfinished.Find(*store, FChannel.OpponentName(), FMatch.IsHost(), id, kept)) {
        FRejoin.Offer(FChannel.OpponentName(), id);
        FMatch.GoOnWith(kept);
        ShowRequest();
        FView.DrawAttention();
    }
    if (const QByteArray state = FRejoin.StateToSend(FMatch.Game()); !state.isEmpty())
        Send(TExtension::Resume, state);
}

void TDramletChannel::KeepUnfinished(bool Now) {
    // While a connection shows what it brings, the game kept stays as it was.
    // A game the opponent left stays kept: either may come back to it later.
    TSettingsStore* store = FMatch.Store();
    if (!store || FRejoin.Answering()) return;
    const TGame& game = FMatch.Game();
    if (game.Decided()) return FUnfinished.ForgetKept(*store, FRejoin.GameId());
    if (!Resumable() && !FRejoin.Waiting()) return;
    // At most one write a second: a move after a quiet second is kept at once,
    // a burst of them (a peer can send passes and moves as fast as it likes)
    // costs one write at the second's end.
    if (FKeepTimer->IsActive() && !Now) {
        FKeepPending = true;
        return;
    }
    FKeepPending = false;
    FUnfinished.Keep(*store, FRejoin.Waiting() ? FRejoin.Opponent() : FChannel.OpponentName(),
                     FMatch.IsHost(), FRejoin.GameId(), game);
    FKeepTimer->Start(KeepIntervalMs);
}

void TDramletChannel::NewGame() {
    // A new game with the same opponent replaces the one kept with it.
    TSettingsStore* store = FMatch.Store();
    if (store && FMatch.OpponentOnLine() && !FChannel.OpponentName().isEmpty())
        FUnfinished.Forget(*store, FChannel.OpponentName());
    FRejoin.SetGameId({});
}

template <class Judge> void TDramletChannel::Judged(Judge&& Call) {
    TGame game = FMatch.Game();
    const TRejoin::TAnswer answer = Call(game);
    if (!(game == FMatch.Game())) FMatch.GoOnWith(game);
    ApplyRejoin(answer);
}

void TDramletChannel::ApplyRejoin(const TRejoin::TAnswer& Answer) {
    using TWhat = TRejoin::TAnswer::TWhat;
    ShowRequest();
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
            FMatch.Restart();
        break;
    case TWhat::GoesOn:
        FMatch.ShowState();
        break;
    case TWhat::NotTheGame:
        NotTheGame(Answer.Why);
        break;
    }
}

void TDramletChannel::NotTheGame(const QString& Why) {
    if (!FRejoin.Answering()) return;
    if (!FMatch.IsHost() || FRejoin.FromStore()) return GiveUpWaiting(FRejoin.CannotGoOn(Why));
    // The seat stays the opponent's: the connector is turned away.
    FRejoin.TurnAway(FChannel.OpponentName(), Why);
    FChannel.Reset();
    FView.ShowOpponentName(QString());
}

void TDramletChannel::GiveUpWaiting(const QString& Why) {
    if (TSettingsStore* store = FMatch.Store()) FUnfinished.Forget(*store, FRejoin.Opponent());
    FRejoin.Stop();
    if (!FMatch.OpponentOnLine()) FView.ShowOpponentName(QString());
    if (FMatch.IsHost() && FMatch.OpponentOnLine())
        FMatch.Restart();
    else
        FMatch.ApplyRestart();
    FStatus.ShowStatus(Why);
    FMatch.UpdateAnnouncement();
}

void TDramletChannel::NameTheGame() {
    if (!FMatch.IsHost() || !FMatch.OpponentOnLine() || !Offers("resume")) return;
    FRejoin.SetGameId(NewGameId());
    Send(TExtension::GameId, FRejoin.GameId());
}
