#pragma once

#include "session/PeerSession.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TStatusLine;
class TTimerSource;
class TSockets;
class TPrivateDoor;
class TSecureLayer;
class TSocketStream;
class TStream;

// The one connection to an opponent, through the socket component, as one
// state: the socket is made at activation; Start listens, Join connects; the
// connection is up as the starting or the joining copy; when it ends the
// starting copy listens on and the joining one is idle again, and the player
// is told what the end means. It carries bytes and knows nothing of the game,
// nor what carries them: the socket's data connection or a stream made
// elsewhere, each seen as a TStream.
class TConnection : public QObject {
    Q_OBJECT
public:
    enum class TState {
        Inactive,        // before the first activation
        Activating,      // this machine's address is being looked for
        Idle,            // neither listening nor joining: Start and Join work
        Listening,       // Start was pressed: waits for an opponent (again after one left)
        Joining,         // Join was pressed: the connection is being made
        HostConnected,   // an opponent joined this copy, which plays black
        JoinerConnected, // this copy joined an opponent and plays red
        Closed,          // over for good
    };

    // The system's probes of a silent link: after Idle seconds of silence,
    // every Interval seconds, the link given up after Probes unanswered ones.
    struct TKeepAlive {
        int Idle = 10;
        int Interval = 5;
        int Probes = 3;
    };

    // A private game takes the first wrong code at no cost; after each one
    // more, the door stays shut to every joiner for a wait that doubles from
    // GuessWaitMs up to GuessWaitMaxMs, so that codes cannot be tried one
    // connection after another.
    static constexpr int FreeWrongCodes = 1;
    static constexpr int GuessWaitMs = 2000;
    static constexpr int GuessWaitMaxMs = 60000;

    // Status: where the player is told how the connection stands. Timers
    // gives a private game's waits their time.
    TConnection(TStatusLine& Status, QObject* Parent, TTimerSource& Timers);
    ~TConnection() override;

    TState State() const { return FState; }
    bool IsClosed() const { return FState == TState::Closed; }
    // This copy pressed Start: it listens, plays black, moves first.
    bool IsHost() const { return FState == TState::Listening || FState == TState::HostConnected; }
    // An opponent is on the line: what is sent reaches it.
    bool Open() const {
        return FState == TState::HostConnected || FState == TState::JoinerConnected;
    }
    // The component, made at activation; null before.
    TSockets* Socket() const { return FSocket; }

    // The first activation began (false once it has).
    bool BeginActivation();
    // Makes the socket, whose join target starts as this machine's Address.
    void Activate(const QString& Address);
    // Listens on the game port; false, with the reason shown, when it cannot.
    bool Listen();
    // Connects to Address (this machine's own when empty), with the event loop
    // running while a name is looked up; the outcome comes as Opened or Ended.
    // With a Code the joiner proves it knows the private game's code, through
    // the secure layer, before anything of the game is sent; a wrong code
    // ends the attempt with the layer's words. Without an Address the last
    // target is joined again with the code it was joined with.
    void Join(const QString& Address, const QString& Code = QString());
    // Listen for a private game: only a joiner that knows Code is let in, and
    // what the game sends is encrypted. Empty Code: an open game again.
    bool ListenPrivately(const QString& Code);
    // The code of the private game this copy hosts, or empty.
    QString PrivateCode() const { return FHostCode; }
    // Makes the secure layer a private game runs on; without it, or when it
    // makes none (the program's network parts are missing), no private game
    // can be started or joined.
    std::function<std::unique_ptr<TSecureLayer>()> SecureLayers;
    bool CanSecure() const;
    // Sends the leave message and closes for good; nothing is told after it.
    void Close();
    // The starting copy ends the connection of an opponent it will not play,
    // in order, and listens on; nothing is told, and OnEnded is not called.
    void TurnAway();
    // Gives up an attempt to join under way, quietly: Start and Join work again.
    void CancelJoin();
    // Applied to the socket at activation.
    TKeepAlive KeepAlive;
    // Up with an opponent who has no socket (PlayOffline): what is sent goes
    // to Outgoing, or nowhere.
    void OpenOffline(bool Host, std::function<void(const QByteArray&)> Outgoing);
    // Up with an opponent reached through Stream, made elsewhere (an
    // invitation's): HostConnected or JoinerConnected as for a socket, and the
    // stream's end is told as a socket's is. An earlier connection or attempt
    // is given up quietly first; listening goes on.
    void OpenOn(std::unique_ptr<TStream> Stream, bool Host);

    void Send(const QByteArray& Bytes);
    // Sends unless much already waits for a peer that reads slowly; false
    // when it was not sent.
    bool SendIfRoom(const QByteArray& Bytes);

    // What the peer said on this connection, for the meaning of its end.
    void ScoresArrived() { FSession.ScoresArrived(); }
    void LeaveArrived() { FSession.LeaveArrived(); }
    void PrivateArrived() { FSession.PrivateArrived(); }

    // An opponent came on the line.
    std::function<void()> OnOpened;
    // What one read from the peer brought.
    std::function<void(const QByteArray&)> OnReceived;
    // The connection, or the attempt to join, is over (and said).
    std::function<void()> OnEnded;
    // The state changed in a way the controls show (joining began).
    std::function<void()> OnChanged;

private:
    void SessionAvailable();
    void SessionConnected();
    void SessionClosed(int Socket);
    void ErrorOccurred(int Socket, int Error, const QString& Msg);
    void Opened(TState State);
    // The game port's listening socket is open.
    bool Listens() const;
    // Carries the game on Stream from now on.
    void Carry(std::unique_ptr<TStream> Stream);
    // Lets go of the stream the game was carried on; it goes once the
    // handler now running has returned.
    void DropStream();
    void StreamEnded(bool Orderly, const QString& Reason);
    // The joiner with a code: the secure layer runs as client on the new connection.
    void JoinSecurely();
    // Lets go of a door or a layer under way, once its handler has returned.
    void DropPassage();
    // Ends the connection or the attempt; Orderly: the peer closed it in order.
    void Ended(bool Orderly);
    void JoinFailed();

    TStatusLine& FStatus;
    TState FState = TState::Inactive;
    TSockets* FSocket = nullptr;
    // What the game is carried on while an opponent is on the line.
    std::unique_ptr<TStream> FStream;
    // The socket's data connection as a stream, wherever it is held now.
    QPointer<TSocketStream> FTcp;
    QString FHostCode; // the private game's code, as the starting copy
    QString FJoinCode; // the code of the game being joined, or empty
    TPrivateDoor* FDoor = nullptr;
    TTimerSource& FTimers;
    // Wrong codes tried at this private game, and until when its door is shut.
    int FWrongCodes = 0;
    long long FDoorShutUntilMs = 0;
    std::unique_ptr<TSecureLayer> FSecure;
    TPeerSession FSession;
    std::function<void(const QByteArray&)> FOutgoing;
    // Join's SConnect is running: an attempt that fails inside it is wound up
    // once it returns.
    bool FInsideConnect = false;
    bool FConnectFailed = false;
};
