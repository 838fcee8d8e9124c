#include "session/Rejoin.h"

#include <algorithm>

TRejoin::TRejoin(TTimerSource& Timers)
    : FRetryTimer(Timers.Make([this] {
          if (FWaiting && !FAnswering && OnRetry) OnRetry();
      })),
      FGraceTimer(Timers.Make([this] {
          if (!FWaiting) return;
          FGraceOver = true;
          if (OnGraceOver) OnGraceOver();
      })),
      FAnswerTimer(Timers.Make([this] {
          if (FAnswering && OnNoAnswer) OnNoAnswer();
      })) {}

void TRejoin::Wait(const QString& Opponent, bool Reach) {
    FOpponent = Opponent;
    FReach = Reach;
    FAnswering = false;
    FAnswerTimer->Stop();
    if (!FWaiting) {
        FWaiting = true;
        FGraceOver = false;
        FRetryMs = 0;
        FGraceTimer->Start(FSettings.GraceMs);
    }
    ScheduleRetry();
}

void TRejoin::Connected() {
    if (!FWaiting) return;
    FRetryTimer->Stop();
    FAnswering = true;
    FAnswerTimer->Start(FSettings.AnswerMs);
}

void TRejoin::Failed() {
    if (!FWaiting) return;
    FAnswering = false;
    FAnswerTimer->Stop();
    ScheduleRetry();
}

void TRejoin::Stop() {
    FWaiting = FAnswering = FGraceOver = false;
    FRetryTimer->Stop();
    FGraceTimer->Stop();
    FAnswerTimer->Stop();
}

void TRejoin::ScheduleRetry() {
    if (!FReach) return;
    // Soon after the loss, when a blip is likeliest over; then less often.
    FRetryMs = FRetryMs == 0 ? std::max(FSettings.FirstRetryMs, 1)
                             : std::min(FRetryMs * 2, std::max(FSettings.MaxRetryMs, 1));
    FRetryTimer->Start(FRetryMs);
}
