#include "session/Rejoin.h"

#include "session/Chat.h"
#include "session/Connection.h"
#include "session/MatchView.h"
#include "session/Resume.h"
#include "session/StatusLine.h"

#include <algorithm>

TRejoin::TRejoin(TStatusLine& Status, TMatchView& View, TConnection& Connection,
                 TTimerSource& Timers)
    : FStatus(Status), FView(View), FConnection(Connection),
      // The joining copy tries again to the address it joined.
      FRetryTimer(Timers.Make([this] {
          if (FWaiting && !FAnswering && FConnection.State() == TConnection::TState::Idle)
              FConnection.Join(QString());
      })),
      FGraceTimer(Timers.Make([this] {
          if (!FWaiting) return;
          FGraceOver = true;
          ShowWaiting();
      })),
      FAnswerTimer(Timers.Make([this] {
          if (FAnswering && OnNoAnswer) OnNoAnswer();
      })) {}

QString TRejoin::Who() const {
    // A name that passes for one of ours is marked, as the opponent's strip shows it.
    return FOpponent.isEmpty() ? tr("your opponent") : TChat::NameShown(FOpponent);
}

void TRejoin::Lost(const QString& Opponent) {
    FOpponent = Opponent;
    FWaiting = FOwnAgreed = true;
    FAnswering = FGraceOver = FFromStore = false;
    FRetryMs = 0;
    FGraceTimer->Start(FSettings.GraceMs);
    ScheduleRetry();
    ShowWaiting();
}

void TRejoin::Offer(const QString& Opponent, const QByteArray& Id) {
    FOpponent = Opponent;
    FGameId = Id;
    FWaiting = FAnswering = FFromStore = true;
    FOwnAgreed = FPeerKnown = false;
    FStatus.ShowStatus(tr("You have an unfinished game with %1.").arg(Who()));
}

void TRejoin::Connected() {
    FStateSent = FPeerKnown = false;
    if (!FWaiting) return;
    FRetryTimer->Stop();
    FAnswering = true;
    FAnswerTimer->Start(FSettings.AnswerMs);
    FStatus.ShowStatus(tr("Connected; checking that it is the same game..."));
}

void TRejoin::Failed() {
    if (!FWaiting) return;
    FAnswering = false;
    FAnswerTimer->Stop();
    ScheduleRetry();
    ShowWaiting();
}

void TRejoin::Stop() {
    FWaiting = FAnswering = FGraceOver = false;
    FRetryTimer->Stop();
    FGraceTimer->Stop();
    FAnswerTimer->Stop();
}

void TRejoin::ScheduleRetry() {
    if (FConnection.IsHost()) return;
    // Soon after the loss, when a blip is likeliest over; then less often.
    FRetryMs = FRetryMs == 0 ? std::max(FSettings.FirstRetryMs, 1)
                             : std::min(FRetryMs * 2, std::max(FSettings.MaxRetryMs, 1));
    FRetryTimer->Start(FRetryMs);
}

void TRejoin::ShowWaiting() {
    const bool host = FConnection.IsHost();
    if (FGraceOver)
        FStatus.ShowStatus((host ? tr("%1 has not come back. Wait on, or press Restart to end the game "
                                    "(it is not counted).")
                               : tr("%1 has not come back. Wait on, or press Start or Join to end "
                                    "the game (it is not counted)."))
                             .arg(Who()));
    else
        FStatus.ShowStatus((host ? tr("Lost the link to %1; waiting for them to come back.")
                               : tr("Lost the link to %1; trying to get it back."))
                             .arg(Who()));
    if (OnChanged) OnChanged();
}

QByteArray TRejoin::StateToSend(const TGame& Game) {
    if (FStateSent) return {};
    FStateSent = true;
    // A copy with no game waiting says so: an empty identity.
    TResumeState state = ResumeStateOf(Game, FWaiting ? FGameId : QByteArray());
    state.Asking = Asking();
    return EncodeResumeState(state);
}

TRejoin::TAnswer TRejoin::Judge(const QByteArray& Data, TGame& Game, uint8_t Side, bool Host) {
    using TWhat = TAnswer::TWhat;
    // One state a connection: what the peer says again later changes nothing.
    if (FPeerKnown) return {};
    FPeerKnown = true;
    TResumeState peer;
    const bool read = DecodeResumeState(Data, peer);
    if (!FWaiting) {
        // Nothing waits here. The starting copy names the game in progress,
        // or begins a new one when the joining copy held its moves back for
        // a game of its own; a peer that has played in this game has not,
        // and cannot undo it so.
        if (!Host) return {};
        const bool peerPlayed =
            Game.RecordEnds() || std::any_of(Game.Turns().begin(), Game.Turns().end(),
                                             [&](const TTurnRecord& Turn) { return Turn.Side != Side; });
        if (read && !peer.Id.isEmpty() && !peerPlayed) return {TWhat::NewGame, {}};
        return FGameId.isEmpty() ? TAnswer{TWhat::NameTheGame, {}} : TAnswer{};
    }
    if (!FAnswering) return {};
    if (!read) return {TWhat::NotTheGame, tr("its answer could not be read")};
    FPeer = peer;
    FPeerAgreed = !peer.Asking;
    // The opponent's player is asked: no answer is awaited from the link meanwhile.
    if (peer.Asking) FAnswerTimer->Stop();
    return Settle(Game, Side);
}

TRejoin::TAnswer TRejoin::PlayerAnswered(bool Accept, TGame& Game, uint8_t Side) {
    if (!Asking()) return {};
    if (!Accept) return {TAnswer::TWhat::NewGame, tr("You chose a new game instead.")};
    FOwnAgreed = true;
    return Settle(Game, Side);
}

TRejoin::TAnswer TRejoin::PeerAnswered(const QByteArray& Data, TGame& Game, uint8_t Side) {
    // Only the copy that offered the same game has a say in it.
    if (!FAnswering || !FPeerKnown || !FPeer.Asking || FPeerAgreed ||
        JudgeResume(ResumeStateOf(Game, FGameId), FPeer, Side) == TResumeVerdict::OtherGame)
        return {};
    if (Data != "yes")
        return {TAnswer::TWhat::NewGame, tr("%1 chose a new game instead.").arg(Who())};
    FPeerAgreed = true;
    return Settle(Game, Side);
}

TRejoin::TAnswer TRejoin::Settle(TGame& Game, uint8_t Side) {
    using TWhat = TAnswer::TWhat;
    if (!FPeerKnown) return {};
    TResumeVerdict verdict = JudgeResume(ResumeStateOf(Game, FGameId), FPeer, Side);
    if (verdict != TResumeVerdict::OtherGame && verdict != TResumeVerdict::Diverged &&
        !(FOwnAgreed && FPeerAgreed)) {
        if (FOwnAgreed)
            FStatus.ShowStatus(tr("Waiting for %1 to say whether to go on with the game...").arg(Who()));
        return {};
    }
    if (verdict == TResumeVerdict::PeerAhead && !CatchUp(Game, FPeer))
        verdict = TResumeVerdict::Diverged;
    switch (verdict) {
    case TResumeVerdict::Same:
    case TResumeVerdict::OwnAhead:
    case TResumeVerdict::PeerAhead:
        FStatus.ShowStatus(tr("Connected again: the game with %1 goes on.").arg(Who()));
        Stop();
        return {TWhat::GoesOn, {}};
    case TResumeVerdict::OtherGame:
        return {TWhat::NotTheGame, tr("it is not the same game")};
    case TResumeVerdict::Diverged:
        break;
    }
    return {TWhat::NewGame, tr("The game with %1 cannot go on: the two copies' records of it "
                               "differ. A new game begins.").arg(Who())};
}

void TRejoin::TurnAway(const QString& Name, const QString& Why) {
    FConnection.TurnAway();
    FView.ShowNotice({Name.isEmpty() ? tr("A connection was turned away: %1.").arg(Why)
                                     : tr("%1 joined and was turned away: %2.").arg(Name, Why)});
    Failed();
}

QString TRejoin::CannotGoOn(const QString& Why) const {
    return tr("The game with %1 cannot go on: %2. A new game begins.").arg(Who(), Why);
}
