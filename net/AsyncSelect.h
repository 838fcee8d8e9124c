#pragma once

#include <QByteArray>
#include <QEvent>
#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

// Makes Buffer Length bytes long for a receive: the same storage again when
// nothing else shares it any more (what a reader was given and has let go
// of), fresh storage otherwise. QByteArray keeps room for a terminating zero
// beyond its size.
void FitReceiveBuffer(QByteArray& Buffer, qsizetype Length);

#include "net/WinSockNames.h"

// The readiness events a socket can be registered for, with the numbers the
// component's notifications carry.
enum TSocketEvent : int {
    FD_READ = 1,
    FD_WRITE = 2,
    FD_OOB = 4,
    FD_ACCEPT = 8,
    FD_CONNECT = 16,
    FD_CLOSE = 32,
};

// One readiness event of one socket: the event and 0, or an error number above 10000.
struct TSocketNotification {
    int Socket = -1;
    int Event = 0;
    int Error = 0;
};

// Asynchronous select on non-blocking sockets (BSD sockets or Windows Sockets): registered sockets report
// readiness as TSocketNotifications to one target object, through the Qt event
// loop, one at a time and in the order they arose. The rules are those the game
// relies on: FD_READ when data waits and again after each receive that leaves
// data unread; FD_WRITE once a connection is made and again when a send that
// had to wait has gone out; FD_ACCEPT when a connection waits and again after
// each accept while more wait; FD_CONNECT once when a connect attempt ends;
// FD_CLOSE once when the peer closes (0 orderly, 10053/10054 aborted), after
// which no notifier stays armed on the socket.
class TAsyncSelect {
public:
    using THandler = std::function<void(const TSocketNotification&)>;

    // ReceiveLength: the most bytes one receive may take (the component's
    // MaximumReceiveLength), read whenever a socket becomes readable. Handler
    // is given every notification, by Deliver().
    TAsyncSelect(QObject* Target, const int* ReceiveLength, THandler Handler);
    ~TAsyncSelect();
    TAsyncSelect(const TAsyncSelect&) = delete;
    TAsyncSelect& operator=(const TAsyncSelect&) = delete;

    // The event type posted to the target; its event() answers it with Deliver().
    static QEvent::Type NotificationEvent();

    // Registers a socket for the events in Mask and makes it non-blocking; Mask 0
    // cancels the registration, drops its waiting output and every notification
    // still queued for it. Gives 0 or a WinSock error (10038 for something not a
    // socket).
    int Select(int Socket, int Mask);
    bool IsRegistered(int Socket) const;
    // Forgets every registration (the sockets stay open).
    void Clear();

    // Tells the layer the result of connect() on a registered socket (0 or its
    // WinSock error, 10035 while it goes on); gives what the caller should see:
    // 0, 10035 while the outcome is pending, or the error of a connect that
    // failed outright.
    int ConnectStarted(int Socket, int ConnectError);
    // Receives on a registered socket without blocking into Into, sized to at
    // most Max bytes by FitReceiveBuffer: what the readiness check already took
    // in first, otherwise straight from the socket. Received is the count (0 at
    // end of stream) or -1 with the WinSock error in Error. FD_READ follows
    // again while data is left unread. False, Into untouched, when Socket is
    // not registered.
    bool Receive(int Socket, QByteArray& Into, qsizetype Max, qint64& Received, int& Error);
    // Re-arms FD_ACCEPT on the listening socket after an accept; a new socket
    // (Accepted >= 0) gets the listening socket's registration and its FD_WRITE.
    void Accepted(int ListenSocket, int AcceptedSocket);
    // Sends on a registered socket without blocking: what the system does not take
    // at once waits, in order, and goes out as the socket drains. Gives 0, or a
    // WinSock error; when Capped, 10055 if more than MaxQueued bytes already wait
    // (the new text is then refused whole).
    int Send(int Socket, const char* Data, qsizetype Length, bool Capped = true);
    qsizetype QueuedBytes(int Socket) const;
    // Notifications queued and not yet delivered.
    qsizetype Pending() const { return qsizetype(Queue.size()) + (DirectPending ? 1 : 0); }
    // Bytes already taken in from a registered socket and not yet handed out.
    qsizetype UnreadBytes(int Socket) const;

    static constexpr qsizetype MaxQueued = 1 << 20;

    // Hands the next queued notification to the handler, unless a delivery is
    // already running (a handler that spins the event loop gets no nested
    // notification; the one held back follows when the running handler
    // returns). Notifications for a registration that has since been cancelled
    // are dropped.
    void Deliver();

private:
    struct TRegistration;
    struct TQueued {
        quint64 Serial;
        TSocketNotification Notification;
    };

    TRegistration* Find(int Socket) const;
    TRegistration& Add(int Socket, int Mask, int Kind);
    void Post(TRegistration& Reg, int Event, int Error);
    // Gives Next to the handler unless its registration has been cancelled.
    void Hand(const TQueued& Next);
    void Wake();
    void Activated(TRegistration* Reg, bool Readiness);
    void Readable(TRegistration& Reg);
    void Writable(TRegistration& Reg);
    void MarkConnected(TRegistration& Reg);
    // Looks after a waiting connect where the system may not tell its outcome
    // (SocketApi::ConnectPollMs): until the outcome, every so often.
    void WatchConnect(int Socket, quint64 Serial);
    // Looks once more, a little after a socket is connected or active,
    // whether the peer has ended the connection, where the system may not
    // tell (SocketApi::EndCheckMs).
    void CheckEnd(int Socket, quint64 Serial);
    void PeerClosed(TRegistration& Reg, int Error);
    int Flush(TRegistration& Reg);

    // Every erasure from Registrations goes through here: it also forgets LastFound.
    void Forget(int Socket);

    QObject* Target;
    const int* ReceiveLength;
    THandler Handler;
    std::map<int, std::unique_ptr<TRegistration>> Registrations;
    // The registration Find gave last: every call on the data connection asks
    // for the same one. Null when not known.
    mutable TRegistration* LastFound = nullptr;
    std::deque<TQueued> Queue;
    quint64 NextSerial = 1;
    bool Delivering = false;
    bool InActivation = false;
    // The one notification an activation raised with nothing queued before
    // it, handed over when the activation's work is done, past the queue.
    TQueued Direct{};
    bool DirectPending = false;
    int HeldTicks = 0;
};
