#pragma once

#include "net/Reach.h"
#include "protocol/Messages.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TTimer;
class TTimerSource;

// The starting copy's door of a private game, for one connection: a joiner
// that opens with the secure layer's handshake is let in if it knows the
// code; one that opens with a game's plain bytes is turned away, in order, a
// Dramlet first told by an extension message that the game is private (and
// heard out until it has answered the hello, so that the close loses it
// nothing), a classic copy with nothing sent. A joiner that decides nothing within the
// handshake's bound is turned away too.
class TPrivateDoor : public QObject {
    Q_OBJECT
public:
    TPrivateDoor(std::unique_ptr<TStream> Tcp, const QString& Code, std::unique_ptr<TSecureLayer> Layer,
                 TTimerSource& Timers, QObject* Parent = nullptr);
    ~TPrivateDoor() override;

    // The joiner knew the code: the game is carried on Secure.
    std::function<void(std::unique_ptr<TStream> Secure)> OnAdmitted;
    // The joiner was turned away and the connection ended; Told says why to
    // the starting copy's player, or is empty where nothing is worth saying.
    // WrongCode: the joiner tried a code, and it was not this game's.
    std::function<void(const QString& Told, bool WrongCode)> OnTurnedAway;

    // How long a Dramlet's hello may lag its score message.
    static constexpr int HelloLagMs = 1500;
    // How long a joiner may take to show what it is.
    static constexpr int DecideMs = 20000;

private:
    void Readable();
    void Plain(const QByteArray& Bytes);
    void Secure();
    // Ends the connection in order and says so (Told: to the player, or empty).
    void TurnAway(const QString& Told);

    std::unique_ptr<TStream> FTcp;
    QString FCode;
    std::unique_ptr<TSecureLayer> FLayer;
    std::unique_ptr<TTimer> FTimer;
    QByteArray FSeen;
    TMessageSplitter FSplitter;
    bool FDecided = false;
    bool FToldPrivate = false; // a Dramlet was told the game is private
};
