#pragma once

#include <QByteArray>
#include <QEvent>
#include <QObject>

#include <cstring>

#include <deque>
#include <map>
#include <memory>

class QSocketNotifier;

// Makes Buffer Length bytes long for a receive: the same storage again when
// nothing else shares it any more (what a reader was given and has let go
// of), fresh storage otherwise. QByteArray keeps room for a terminating zero
// beyond its size. Gives where the bytes go, Buffer's own storage once Length
// is above 0 (Buffer shares it with nothing, so no copy-on-write check is due).
inline char* FitReceiveBuffer(QByteArray& Buffer, qsizetype Length) {
    void RenewReceiveBuffer(QByteArray & Buffer, qsizetype Length);
    if (!Buffer.isDetached())
        RenewReceiveBuffer(Buffer, Length);
    else if (Buffer.size() != Length)
        Buffer.resize(Length);
    return const_cast<char*>(Buffer.constData());
}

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
    // Called with the Context given to the constructor: a plain function, so
    // that each notification costs one indirect call.
    using THandler = void (*)(void* Context, const TSocketNotification& Notification);

    // ReceiveLength: the most bytes one receive may take (the component's
    // MaximumReceiveLength), read whenever a socket becomes readable. Handler
    // is given every notification, by Deliver().
    TAsyncSelect(QObject* Target, const int* ReceiveLength, void* Context, THandler Handler);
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
    bool Receive(int Socket, QByteArray& Into, qsizetype Max, qint64& Received, int& Error) {
        Error = 0;
        TRegistration* reg = Find(Socket);
        if (!reg) return false;
        if (TakeIn(*reg, Into, Max)) {
            Received = Into.size();
            return true;
        }
        return ReceiveRest(reg, Into, Max, Received, Error);
    }
    // Receive() in its usual case, every message on the data connection: all
    // that the readiness check took in fits in Max bytes (and FD_READ follows
    // when more arrives). False, nothing done, in any other case.
    bool TakeIn(int Socket, QByteArray& Into, qsizetype Max) {
        TRegistration* reg = Find(Socket);
        return reg && TakeIn(*reg, Into, Max);
    }
    // Re-arms FD_ACCEPT on the listening socket after an accept; a new socket
    // (Accepted >= 0) gets the listening socket's registration and its FD_WRITE.
    void Accepted(int ListenSocket, int AcceptedSocket);
    // Sends on a registered socket without blocking: what the system does not take
    // at once waits, in order, and goes out as the socket drains. Gives 0, or a
    // WinSock error; when Capped, 10055 if more than MaxQueued bytes already wait
    // (the new text is then refused whole).
    int Send(int Socket, const char* Data, qsizetype Length, bool Capped = true) {
        TRegistration* reg = Find(Socket);
        // The usual case, every message on the data connection: nothing waits
        // and the system takes the whole text at once.
        if (reg && reg->Kind == Connected && reg->Waiting() == 0 && Length > 0) [[likely]] {
            const qint64 n = SendNow(Socket, Data, Length);
            if (n == Length) [[likely]] return 0;
            return SendFrom(*reg, Data, Length, n);
        }
        return SendRest(reg, Socket, Data, Length, Capped);
    }
    qsizetype QueuedBytes(int Socket) const;
    // Notifications queued and not yet delivered.
    qsizetype Pending() const { return qsizetype(Queue.size()) + (DirectPending ? 1 : 0); }

    static constexpr qsizetype MaxQueued = 1 << 20;

    // Hands the next queued notification to the handler, unless a delivery is
    // already running (a handler that spins the event loop gets no nested
    // notification; the one held back follows when the running handler
    // returns). Notifications for a registration that has since been cancelled
    // are dropped.
    void Deliver();

private:
    enum TKind { Idle, Listening, Connecting, Connected, Closed };
    // A registration may end inside its own notifier's activation (a handler
    // that disconnects): the notifier is switched off and detached at once,
    // and deleted when the event loop is next free.
    struct TNotifierRelease {
        void operator()(QSocketNotifier* Notifier) const;
    };
    struct TRegistration {
        int Socket = -1;
        int Mask = 0;
        int Kind = Idle;
        quint64 Serial = 0;
        // Owned here, parented to the target only so that it can be inspected.
        std::unique_ptr<QSocketNotifier, TNotifierRelease> Read;
        std::unique_ptr<QSocketNotifier, TNotifierRelease> Write;
        QByteArray Out;
        qsizetype OutSent = 0;
        // One receive taken in when the socket became readable (telling data
        // from end of stream costs a receive anyway), handed out by Receive():
        // InBegin to InEnd of In, which has room for InSize bytes.
        std::unique_ptr<char[]> In;
        qsizetype InSize = 0;
        qsizetype InBegin = 0;
        qsizetype InEnd = 0;

        // Whether Read is enabled, kept here so that arming it again costs nothing.
        bool ReadArmed = false;

        qsizetype Waiting() const { return Out.size() - OutSent; }
        qsizetype Unread() const { return InEnd - InBegin; }
        void ArmRead(bool On) {
            if (ReadArmed != On) SetReadArmed(On);
        }
        void SetReadArmed(bool On);
    };
    struct TQueued {
        quint64 Serial;
        TSocketNotification Notification;
    };

    TRegistration* Find(int Socket) const {
        return Socket == LastSocket ? LastFound : FindElsewhere(Socket);
    }
    TRegistration* FindElsewhere(int Socket) const;
    bool TakeIn(TRegistration& Reg, QByteArray& Into, qsizetype Max) {
        const qsizetype unread = Reg.Unread();
        if (unread <= 0 || unread > Max || !Reg.ReadArmed) return false;
        const char* const from = Reg.In.get() + Reg.InBegin;
        Reg.InBegin = Reg.InEnd = 0;
        memcpy(FitReceiveBuffer(Into, unread), from, size_t(unread));
        return true;
    }
    // Receive() for all but its usual case.
    bool ReceiveRest(TRegistration* Reg, QByteArray& Into, qsizetype Max, qint64& Received,
                     int& Error);
    TRegistration& Add(int Socket, int Mask, int Kind);
    void Post(TRegistration& Reg, int Event, int Error);
    void Enqueue(quint64 Serial, int Socket, int Event, int Error);
    // Gives Next to the handler unless its registration has been cancelled.
    void Hand(const TQueued& Next);
    // Gives Notification to the handler, held from nesting as Deliver() says.
    void HandOver(const TSocketNotification& Notification);
    // Lets Deliver() hand notifications over again, and wakes it for each it held back.
    void EndDelivery();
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
    // Send() once nothing waits and the first send gave First (a count or -1
    // with the error still to be read): what the system does not take waits
    // and goes out as the socket drains. Gives 0 or a WinSock error.
    int SendFrom(TRegistration& Reg, const char* Data, qsizetype Length, qint64 First);
    // One send without waiting: the count sent, or -1 with the error still to be read.
    static qint64 SendNow(int Socket, const char* Data, qsizetype Length);
    // Send() for all but its usual case (Reg null: Socket is not registered).
    int SendRest(TRegistration* Reg, int Socket, const char* Data, qsizetype Length, bool Capped);

    // Every erasure from Registrations goes through here: it also forgets LastFound.
    void Forget(int Socket);

    QObject* Target;
    const int* ReceiveLength;
    void* Context;
    THandler Handler;
    std::map<int, std::unique_ptr<TRegistration>> Registrations;
    // The registration Find gave last and its socket: every call on the data
    // connection asks for the same one. Null and -1 when not known (no
    // socket -1 is ever registered).
    mutable TRegistration* LastFound = nullptr;
    mutable int LastSocket = -1;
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
