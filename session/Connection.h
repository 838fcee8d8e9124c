#pragma once

#include "net/Stream.h"
#include "session/PeerSession.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TStatusLine;
class TSockets;

// The one connection to an opponent, through the socket component, as one
// state: the socket is made at activation; Start listens, Join connects; the
// connection is up as the starting or the joining copy; when it ends the
// starting copy listens on and the joining one is idle again, and the player
// is told what the end means. It carries bytes and knows nothing of the game.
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

    // Status: where the player is told how the connection stands.
    TConnection(TStatusLine& Status, QObject* Parent);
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
    void Join(const QString& Address);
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
    // Up with an opponent through a stream made elsewhere (an invitation's),
    // as with one that joined (Host) or was joined over TCP.
    void OpenOn(std::unique_ptr<TStream> Stream, bool Host);

    void Send(const QByteArray& Bytes);
    // Sends unless much already waits for a peer that reads slowly; false
    // when it was not sent.
    bool SendIfRoom(const QByteArray& Bytes);

    // What the peer said on this connection, for the meaning of its end.
    void ScoresArrived() { FSession.ScoresArrived(); }
    void LeaveArrived() { FSession.LeaveArrived(); }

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
    // Ends the connection or the attempt; Orderly: the peer closed it in order.
    void Ended(bool Orderly);
    void JoinFailed();

    TStatusLine& FStatus;
    TState FState = TState::Inactive;
    TSockets* FSocket = nullptr;
    TPeerSession FSession;
    std::function<void(const QByteArray&)> FOutgoing;
    std::unique_ptr<TStream> FStream;
    // Join's SConnect is running: an attempt that fails inside it is wound up
    // once it returns.
    bool FInsideConnect = false;
    bool FConnectFailed = false;
};
