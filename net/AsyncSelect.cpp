#include "net/AsyncSelect.h"

#include "net/ErrorText.h"
#include "net/SocketApi.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>

namespace {

enum TKind { Idle, Listening, Connecting, Connected, Closed };

QSocketNotifier* MakeNotifier(int Socket, QSocketNotifier::Type Type, QObject* Parent) {
    auto* notifier = new QSocketNotifier(Socket, Type, Parent);
    notifier->setEnabled(false);
    return notifier;
}

// A registration may end inside its own notifier's activation (a handler that
// disconnects): the notifier is switched off and detached at once, and deleted
// when the event loop is next free.
struct TNotifierRelease {
    void operator()(QSocketNotifier* Notifier) const {
        Notifier->setEnabled(false);
        Notifier->setParent(nullptr);
        Notifier->deleteLater();
    }
};

} // namespace

struct TAsyncSelect::TRegistration {
    int Socket = -1;
    int Mask = 0;
    int Kind = Idle;
    quint64 Serial = 0;
    // Owned here, parented to the target only so that it can be inspected.
    std::unique_ptr<QSocketNotifier, TNotifierRelease> Read;
    std::unique_ptr<QSocketNotifier, TNotifierRelease> Write;
    QByteArray Out;
    qsizetype OutSent = 0;
    // One receive taken in when the socket became readable (telling data from
    // end of stream costs a receive anyway), handed out by Receive().
    QByteArray In;
    qsizetype InBegin = 0;
    qsizetype InEnd = 0;

    // Whether Read is enabled, kept here so that arming it again costs nothing.
    bool ReadArmed = false;

    qsizetype Waiting() const { return Out.size() - OutSent; }
    qsizetype Unread() const { return InEnd - InBegin; }
    void ArmRead(bool On) {
        if (ReadArmed == On) return;
        ReadArmed = On;
        Read->setEnabled(On);
    }
};

TAsyncSelect::TAsyncSelect(QObject* Target, const int* ReceiveLength, THandler Handler)
    : Target(Target), ReceiveLength(ReceiveLength), Handler(std::move(Handler)) {}

TAsyncSelect::~TAsyncSelect() {
    Clear();
}

QEvent::Type TAsyncSelect::NotificationEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType(QEvent::User + 0x0400));
    return type;
}

TAsyncSelect::TRegistration* TAsyncSelect::Find(int Socket) const {
    if (LastFound && LastFound->Socket == Socket) return LastFound;
    const auto it = Registrations.find(Socket);
    if (it == Registrations.end()) return nullptr;
    LastFound = it->second.get();
    return LastFound;
}

void TAsyncSelect::Forget(int Socket) {
    if (LastFound && LastFound->Socket == Socket) LastFound = nullptr;
    Registrations.erase(Socket);
}

bool TAsyncSelect::IsRegistered(int Socket) const {
    return Find(Socket) != nullptr;
}

void TAsyncSelect::Clear() {
    for (auto& [socket, reg] : Registrations) {
        delete reg->Read.release();
        delete reg->Write.release();
    }
    LastFound = nullptr;
    Registrations.clear();
    Queue.clear();
    DirectPending = false;
}

TAsyncSelect::TRegistration& TAsyncSelect::Add(int Socket, int Mask, int Kind) {
    auto reg = std::make_unique<TRegistration>();
    reg->Socket = Socket;
    reg->Mask = Mask;
    reg->Kind = Kind;
    reg->Serial = NextSerial++;
    reg->Read.reset(MakeNotifier(Socket, QSocketNotifier::Read, Target));
    reg->Write.reset(MakeNotifier(Socket, QSocketNotifier::Write, Target));
    TRegistration* raw = reg.get();
    Forget(Socket);
    QObject::connect(raw->Read.get(), &QSocketNotifier::activated, Target,
                     [this, raw] { Activated(raw, true); });
    QObject::connect(raw->Write.get(), &QSocketNotifier::activated, Target,
                     [this, raw] { Activated(raw, false); });
    Registrations[Socket] = std::move(reg);
    return *raw;
}

int TAsyncSelect::Select(int Socket, int Mask) {
    if (Mask == 0) {
        if (const TRegistration* reg = Find(Socket)) {
            const quint64 serial = reg->Serial;
            std::erase_if(Queue, [serial](const TQueued& q) { return q.Serial == serial; });
            if (DirectPending && Direct.Serial == serial) DirectPending = false;
            Forget(Socket);
        }
        return 0;
    }
    int type = 0;
    if (Socket < 0) return WSAENOTSOCK;
    if (SocketApi::GetOption(Socket, SOL_SOCKET, SO_TYPE, type) != 0) return SocketApi::LastError();
    if (const int error = SocketApi::SetNonBlocking(Socket, true)) return error;

    if (TRegistration* reg = Find(Socket)) {
        reg->Mask = Mask;
        if (reg->Kind == Listening || reg->Kind == Connected) reg->ArmRead(true);
        return 0;
    }
    int listening = 0;
    SocketApi::GetOption(Socket, SOL_SOCKET, SO_ACCEPTCONN, listening);
    sockaddr_storage peer{};
    const bool connected = !listening && SocketApi::PeerName(Socket, peer);
    TRegistration& reg = Add(Socket, Mask, listening ? Listening : connected ? Connected : Idle);
    if (reg.Kind == Listening || reg.Kind == Connected) reg.ArmRead(true);
    if (reg.Kind == Connected && (Mask & FD_WRITE)) Post(reg, FD_WRITE, 0);
    return 0;
}

int TAsyncSelect::ConnectStarted(int Socket, int ConnectError) {
    TRegistration* reg = Find(Socket);
    if (!reg) return ConnectError;
    switch (ConnectError) {
    case 0:
        MarkConnected(*reg);
        return 0;
    case WSAEWOULDBLOCK:
        reg->Kind = Connecting;
        reg->Write->setEnabled(true);
        WatchConnect(Socket, reg->Serial);
        return WSAEWOULDBLOCK;
    // A refusal the system already knows is still the outcome of the attempt,
    // told by FD_CONNECT like any other.
    case WSAECONNREFUSED:
    case WSAETIMEDOUT:
        reg->Kind = Closed;
        Post(*reg, FD_CONNECT, ConnectError);
        return WSAEWOULDBLOCK;
    default:
        return ConnectError;
    }
}

void TAsyncSelect::WatchConnect(int Socket, quint64 Serial) {
    if (SocketApi::ConnectPollMs <= 0) return;
    QTimer::singleShot(SocketApi::ConnectPollMs, Target, [this, Socket, Serial] {
        TRegistration* reg = Find(Socket);
        if (!reg || reg->Serial != Serial || reg->Kind != Connecting) return;
        if (SocketApi::ConnectSettled(Socket))
            Activated(reg, false);
        else
            WatchConnect(Socket, Serial);
    });
}

void TAsyncSelect::CheckEnd(int Socket, quint64 Serial) {
    if (SocketApi::EndCheckMs <= 0) return;
    QTimer::singleShot(SocketApi::EndCheckMs, Target, [this, Socket, Serial] {
        TRegistration* reg = Find(Socket);
        if (!reg || reg->Serial != Serial || reg->Kind != Connected) return;
        // What was taken in is told first; the end comes after it.
        if (reg->Unread() > 0) return CheckEnd(Socket, Serial);
        const qint64 n = SocketApi::Peek(Socket);
        if (n == 0) {
            PeerClosed(*reg, 0);
        } else if (n < 0) {
            const int error = SocketApi::LastError();
            if (error != WSAEWOULDBLOCK && error != WSAEINTR) PeerClosed(*reg, error);
        }
    });
}

void TAsyncSelect::MarkConnected(TRegistration& Reg) {
    Reg.Kind = Connected;
    CheckEnd(Reg.Socket, Reg.Serial);
    Reg.Write->setEnabled(false);
    if (Reg.Mask & FD_CONNECT) Post(Reg, FD_CONNECT, 0);
    if (Reg.Mask & FD_WRITE) Post(Reg, FD_WRITE, 0);
    Reg.ArmRead(true);
}

bool TAsyncSelect::Receive(int Socket, QByteArray& Into, qsizetype Max, qint64& Received,
                           int& Error) {
    Error = 0;
    TRegistration* reg = Find(Socket);
    if (!reg) return false;
    Max = qMax<qsizetype>(Max, 0);
    // What the readiness check took in is all one receive can give.
    if (reg->Unread() > 0) Max = qMin(Max, reg->Unread());
    FitReceiveBuffer(Into, Max);
    char* const buffer = Into.data();
    if (reg->Unread() > 0) {
        const qsizetype taken = Max;
        memcpy(buffer, reg->In.constData() + reg->InBegin, size_t(taken));
        reg->InBegin += taken;
        if (reg->Unread() > 0) {
            if (reg->Mask & FD_READ) Post(*reg, FD_READ, 0);
        } else {
            reg->InBegin = reg->InEnd = 0;
            if (reg->Kind == Connected) reg->ArmRead(true);
        }
        Received = taken;
        return true;
    }
    Received = SocketApi::Receive(Socket, buffer, Max);
    if (Received < 0) Error = SocketApi::LastError();
    if (reg->Kind == Connected) reg->ArmRead(true);
    return true;
}

void FitReceiveBuffer(QByteArray& Buffer, qsizetype Length) {
    if (!Buffer.isDetached())
        Buffer = QByteArray(Length, Qt::Uninitialized);
    else if (Buffer.size() != Length)
        Buffer.resize(Length);
}

void TAsyncSelect::Accepted(int ListenSocket, int AcceptedSocket) {
    TRegistration* listener = Find(ListenSocket);
    if (!listener) return;
    if (listener->Kind == Listening) listener->ArmRead(true);
    if (AcceptedSocket < 0) return;
    Forget(AcceptedSocket);
    TRegistration& reg = Add(AcceptedSocket, listener->Mask, Connected);
    CheckEnd(reg.Socket, reg.Serial);
    if (reg.Mask & FD_WRITE) Post(reg, FD_WRITE, 0);
    reg.ArmRead(true);
}

void TAsyncSelect::Activated(TRegistration* Reg, bool Readiness) {
    const int socket = Reg->Socket;
    const quint64 serial = Reg->Serial;
    InActivation = true;
    Readiness ? Readable(*Reg) : Writable(*Reg);
    InActivation = false;
    // Qt switches the socket's notifications off for the activation and on
    // again after it; an end that came in between is looked for.
    CheckEnd(socket, serial);
    // Reg may be gone once the handler has run.
    if (DirectPending) {
        DirectPending = false;
        Hand(Direct);
    }
}

void TAsyncSelect::Readable(TRegistration& Reg) {
    if (Reg.Kind == Listening) {
        // Armed again by the next accept.
        Reg.ArmRead(false);
        if (Reg.Mask & FD_ACCEPT) Post(Reg, FD_ACCEPT, 0);
        return;
    }
    if (Reg.Kind != Connected || Reg.Unread() > 0) {
        // Armed again once what was taken in has been handed out.
        Reg.ArmRead(false);
        return;
    }
    // The notifier stays armed: the receive empties the socket, so it fires
    // again only when more arrives.
    const qsizetype length = qMax(*ReceiveLength, 1);
    if (Reg.In.size() < length) Reg.In.resize(length);
    const qint64 n = SocketApi::Receive(Reg.Socket, Reg.In.data(), length);
    if (n > 0) {
        Reg.InBegin = 0;
        Reg.InEnd = qsizetype(n);
        if (Reg.Mask & FD_READ) Post(Reg, FD_READ, 0);
    } else if (n == 0) {
        PeerClosed(Reg, 0);
    } else if (const int error = SocketApi::LastError();
               error != WSAEWOULDBLOCK && error != WSAEINTR) {
        PeerClosed(Reg, error);
    }
}

void TAsyncSelect::PeerClosed(TRegistration& Reg, int Error) {
    Reg.Kind = Closed;
    Reg.ArmRead(false);
    // After an orderly close the peer may still read: what waits goes on going out.
    if (Error != 0 || Reg.Waiting() == 0) {
        Reg.Write->setEnabled(false);
        Reg.Out.clear();
        Reg.OutSent = 0;
    }
    if (Reg.Mask & FD_CLOSE) Post(Reg, FD_CLOSE, Error);
}

void TAsyncSelect::Writable(TRegistration& Reg) {
    if (Reg.Kind == Connecting) {
        const int error = SocketApi::PendingError(Reg.Socket);
        if (error == 0) {
            MarkConnected(Reg);
        } else {
            Reg.Kind = Closed;
            Reg.Write->setEnabled(false);
            if (Reg.Mask & FD_CONNECT) Post(Reg, FD_CONNECT, error);
        }
        return;
    }
    const int error = Flush(Reg);
    if (error == WSAEWOULDBLOCK) return;
    Reg.Write->setEnabled(false);
    if (error != 0) {
        Reg.Out.clear();
        Reg.OutSent = 0;
    }
    if ((Reg.Mask & FD_WRITE) && (error != 0 || Reg.Kind == Connected)) Post(Reg, FD_WRITE, error);
}

// Sends what waits; gives 0 once all is out, 10035 while the socket is full, or an error.
int TAsyncSelect::Flush(TRegistration& Reg) {
    while (Reg.Waiting() > 0) {
        const qint64 n =
            SocketApi::Send(Reg.Socket, Reg.Out.constData() + Reg.OutSent, Reg.Waiting());
        if (n >= 0) {
            Reg.OutSent += qsizetype(n);
            continue;
        }
        const int error = SocketApi::LastError();
        if (error == WSAEINTR) continue;
        if (error != WSAEWOULDBLOCK) return error;
        if (Reg.OutSent > (64 << 10)) {
            Reg.Out.remove(0, Reg.OutSent);
            Reg.OutSent = 0;
        }
        return WSAEWOULDBLOCK;
    }
    Reg.Out.clear();
    Reg.OutSent = 0;
    return 0;
}

int TAsyncSelect::Send(int Socket, const char* Data, qsizetype Length, bool Capped) {
    TRegistration* reg = Find(Socket);
    if (!reg) return WSAENOTSOCK;
    if (reg->Kind == Idle || reg->Kind == Connecting || reg->Kind == Listening) return WSAENOTCONN;
    if (reg->Waiting() > 0) {
        if (Capped && reg->Waiting() > MaxQueued) return WSAENOBUFS;
        reg->Out.append(Data, Length);
        return 0;
    }
    // Nothing waits: the text goes straight out, and only what the system does
    // not take is kept.
    qsizetype sent = 0;
    while (sent < Length) {
        const qint64 n = SocketApi::Send(Socket, Data + sent, Length - sent);
        if (n >= 0) {
            sent += qsizetype(n);
            continue;
        }
        const int error = SocketApi::LastError();
        if (error == WSAEINTR) continue;
        if (error == WSAEWOULDBLOCK) break;
        return error;
    }
    if (sent < Length) {
        reg->Out = QByteArray(Data + sent, Length - sent);
        reg->OutSent = 0;
        reg->Write->setEnabled(true);
    }
    return 0;
}

qsizetype TAsyncSelect::QueuedBytes(int Socket) const {
    const TRegistration* reg = Find(Socket);
    return reg ? reg->Waiting() : 0;
}

qsizetype TAsyncSelect::UnreadBytes(int Socket) const {
    const TRegistration* reg = Find(Socket);
    return reg ? reg->Unread() : 0;
}

void TAsyncSelect::Post(TRegistration& Reg, int Event, int Error) {
    const TQueued queued{Reg.Serial, {Reg.Socket, Event, Error}};
    // Readiness found by the event loop itself is handed over as soon as the
    // notifier's work is done, when nothing is queued before it; anything else
    // (raised inside an operation, or queued behind others) waits its turn.
    if (InActivation && !Delivering && !DirectPending && Queue.empty()) {
        Direct = queued;
        DirectPending = true;
        return;
    }
    Queue.push_back(queued);
    Wake();
}

void TAsyncSelect::Wake() {
    QCoreApplication::postEvent(Target, new QEvent(NotificationEvent()));
}

void TAsyncSelect::Deliver() {
    if (Delivering) {
        ++HeldTicks;
        return;
    }
    if (Queue.empty()) return;
    const TQueued next = Queue.front();
    Queue.pop_front();
    Hand(next);
}

void TAsyncSelect::Hand(const TQueued& Next) {
    const TRegistration* reg = Find(Next.Notification.Socket);
    if (!reg || reg->Serial != Next.Serial) return;

    struct TGuard {
        TAsyncSelect& Self;
        ~TGuard() {
            Self.Delivering = false;
            for (; Self.HeldTicks > 0; --Self.HeldTicks)
                Self.Wake();
        }
    } guard{*this};
    Delivering = true;
    Handler(Next.Notification);
}
