#pragma once

#include <QToolButton>

// A turn marker: a glyph button that shows or hides its glyph while the
// control itself stays on the window. Hiding and showing a control makes Qt
// redo its parent's geometry and queue events for it, which every turn of a
// game paid twice; the marker only repaints its own square, with the same
// pixels a hidden or shown button leaves. It takes no mouse input. For screen
// readers its name says whether the glyph is shown.
class TTurnMarker : public QToolButton {
    Q_OBJECT
public:
    explicit TTurnMarker(QWidget* parent = nullptr);

    // True while the glyph is shown (on a window that is on the screen).
    bool Shown() const { return FShown; }
    void SetShown(bool Shown);
    // Gives the control the accessible name of what it shows now (once a
    // frame is enough: screen readers need no more).
    void TellName();
    // The accessible names while the glyph is shown and while it is not.
    void SetNames(const QString& Shown, const QString& Unshown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FShown = false;
    QString FNames[2]; // unshown, shown
};
