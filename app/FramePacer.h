#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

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
    // does not say).
    explicit TFramePacer(QWidget* Window, int IntervalMs = 0);

    int IntervalMs() const { return FInterval; }
    // True while a repaint is held for the end of the frame.
    bool Holding() const { return FHeld.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintHeld();

    QWidget* FWindow;
    int FInterval;
    QElapsedTimer FSincePaint;
    QTimer FHeld;
    bool FPassing = false;
};
