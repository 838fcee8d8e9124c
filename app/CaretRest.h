#pragma once

#include <QObject>
#include <QTimer>

// Lets text carets stop blinking once the user has given no input for a while,
// as desktops do (a blinking caret wakes the program twice a second, for
// ever). After RestMs without a key, click, wheel or focus change anywhere in
// the program, the carets stay lit without blinking; the next input brings
// the blinking back. While nothing has the focus it waits for nothing (no
// wake-up of its own either). Only one should exist at a time: it sets the
// application-wide caret flash time.
class TCaretRest : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRestMs = 10000;

    explicit TCaretRest(QObject* parent = nullptr, int RestMs = DefaultRestMs);
    ~TCaretRest() override;

    bool Resting() const { return FResting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rest();
    void Wake();

    QTimer FQuiet;
    int FFlashTime = 0; // the blink period to go back to
    bool FResting = false;
};
