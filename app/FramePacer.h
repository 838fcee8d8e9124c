#pragma once

#include "net/Timers.h"

#include <QObject>

#include <memory>
#include <optional>

class QWidget;

// Paints a window at most once per frame of its screen: a repaint asked for
// within a frame of the last one is held and done, with everything else
// changed meanwhile, when that frame is over. A screen shows no more than one
// picture a frame, so the user sees the same; a peer that sends many
// messages a frame costs one paint a frame instead of one a message. A
// repaint asked for after a quiet frame goes ahead at once, so a single move
// or keystroke is shown without delay. Nothing waits while nothing is held.
class TFramePacer : public QObject {
    Q_OBJECT
public:
    // IntervalMs 0: the frame of the window's screen (16 ms where the screen
    // does not say). The clock and the timer of a held paint come from Timers.
    explicit TFramePacer(QWidget* Window, int IntervalMs = 0,
                         TTimerSource& Timers = TTimerSource::Real());

    int IntervalMs() const { return FInterval; }
    // True while a repaint is held for the end of the frame.
    bool Holding() const { return FHeld->IsActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintHeld();

    QWidget* FWindow;
    int FInterval;
    TTimerSource& FTimers;
    // When the last paint went through, or none yet.
    std::optional<long long> FPaintedAt;
    std::unique_ptr<TTimer> FHeld;
    bool FPassing = false;
};
