/*
 * Turns the readiness of non-blocking sockets into notifications for one handler. Qt's notifiers
 * lead to Activated, which receives, flushes or settles a connect and raises the outcome through
 * Post. From there it goes straight to the handler or into Queue, where every entry posts an event
 * that the target answers with Deliver. A socket must be registered by Select or Accepted before
 * the connect, send and receive calls act on it. Serials tie queued entries and timers to one
 * registration, so a socket number used again does not get its predecessor's events.
 */
#include "net/AsyncSelect.h"

#include "net/ErrorText.h"
#include "net/SocketApi.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>

namespace {

// A new QSocketNotifier starts enabled. Switching it off agrees with ReadArmed's initial false and
// keeps the write side from firing merely because the socket has room.
QSocketNotifier* MakeNotifier(int Socket, QSocketNotifier::Type Type, QObject* Parent) {
    auto* notifier = new QSocketNotifier(Socket, Type, Parent);
    notifier->setEnabled(false);
    return notifier;
}

} // namespace

// FitReceiveBuffer's fresh storage, apart so that the usual case stays small.
void RenewReceiveBuffer(QByteArray& Buffer, qsizetype Length) {
    Buffer = QByteArray(Length, Qt::Uninitialized);
}

void TAsyncSelect::TNotifierRelease::operator()(QSocketNotifier* Notifier) const {
    Notifier->setEnabled(false);
    Notifier->setParent(nullptr);
    Notifier->deleteLater();
}

void TAsyncSelect::TRegistration::SetReadArmed(bool On) {
    ReadArmed = On;
    Read->setEnabled(On);
}

// Readiness found by the event loop itself is handed over as soon as the
// notifier's work is done, when nothing is queued before it; anything else
// (raised inside an operation, or queued behind others) waits its turn.
Q_ALWAYS_INLINE void TAsyncSelect::Post(TRegistration& Reg, int Event, int Error) {
    // Each condition keeps the order or prevents nesting. When a connect settles with an empty
    // queue, for example, MarkConnected's FD_CONNECT goes into Direct, and its FD_WRITE, finding
    // DirectPending set, goes into Queue behind it.
    if (InActivation && !Delivering && !DirectPending && Queue.empty()) [[likely]] {
        Direct = {Reg.Serial, {Reg.Socket, Event, Error}};
        DirectPending = true;
        return;
    }
    Enqueue(Reg.Serial, Reg.Socket, Event, Error);
}

// ReceiveLength is kept as a pointer and read again at readable activations, so the int must
// outlive this object.
TAsyncSelect::TAsyncSelect(QObject* Target, const int* ReceiveLength, void* Context,
                           THandler Handler)
    : Target(Target), ReceiveLength(ReceiveLength), Context(Context), Handler(Handler) {}

TAsyncSelect::~TAsyncSelect() {
    Clear();
}

// registerEventType takes the suggested number only if it is free, so compare with this function's
// result and not with the number.
QEvent::Type TAsyncSelect::NotificationEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType(QEvent::User + 0x0400));
    return type;
}

// A miss leaves the remembered pair alone, so LastFound and LastSocket still belong together.
TAsyncSelect::TRegistration* TAsyncSelect::FindElsewhere(int Socket) const {
    const auto it = Registrations.find(Socket);
    if (it == Registrations.end()) return nullptr;
    LastFound = it->second.get();
    LastSocket = Socket;
    return LastFound;
}

void TAsyncSelect::Forget(int Socket) {
    if (LastSocket == Socket) {
        LastFound = nullptr;
        LastSocket = -1;
    }
    Registrations.erase(Socket);
}

bool TAsyncSelect::IsRegistered(int Socket) const {
    return Find(Socket) != nullptr;
}

void TAsyncSelect::Clear() {
    for (auto& [socket, reg] : Registrations) {
        // release() bypasses TNotifierRelease: the notifiers are deleted here and not left to the
        // event loop.
        delete reg->Read.release();
        delete reg->Write.release();
    }
    LastFound = nullptr;
    LastSocket = -1;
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
    // Any older registration of this number goes before the new one is stored; entries queued
    // under its serial then fail the check in Hand.
    Forget(Socket);
    // The lambdas may hold raw because the registration lives on the heap: moving the unique_ptr
    // into the map does not move the object.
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
            // Events already posted for the erased entries still arrive. Deliver then finds an
            // emptier queue, which it allows for.
            std::erase_if(Queue, [serial](const TQueued& q) { return q.Serial == serial; });
            if (DirectPending && Direct.Serial == serial) DirectPending = false;
            Forget(Socket);
        }
        return 0;
    }
    int type = 0;
    if (Socket < 0) return WSAENOTSOCK;
    // The socket type itself is not used; the question only finds out whether the descriptor is a
    // socket.
    if (SocketApi::GetOption(Socket, SOL_SOCKET, SO_TYPE, type) != 0) return SocketApi::LastError();
    if (const int error = SocketApi::SetNonBlocking(Socket, true)) return error;

    // Selecting again changes the mask but keeps the serial, kind, unsent output and bytes taken
    // in, and raises no new FD_WRITE.
    if (TRegistration* reg = Find(Socket)) {
        reg->Mask = Mask;
        if (reg->Kind == Listening || reg->Kind == Connected) reg->ArmRead(true);
        return 0;
    }
    // The first kind is read from the socket: listening if it accepts connections, connected if it
    // has a peer, otherwise idle until ConnectStarted.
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
        // A socket becomes writable when its connect ends, well or badly; Writable then tells the
        // two apart by the pending error.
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

// The timer carries the number and serial instead of a pointer, as the registration may be gone or
// replaced when it fires. Once the attempt has settled, it takes the same path as the write
// notifier.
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

// Each call looks once and returns only while bytes taken in are unread. A positive peek needs
// nothing here, since the read notifier reports data.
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

// The write notifier goes off because a connected socket with room would fire it continually;
// SendFrom switches it on when output has to wait. FD_CONNECT is posted before FD_WRITE so that
// the handler hears of the connection first.
void TAsyncSelect::MarkConnected(TRegistration& Reg) {
    Reg.Kind = Connected;
    CheckEnd(Reg.Socket, Reg.Serial);
    Reg.Write->setEnabled(false);
    if (Reg.Mask & FD_CONNECT) Post(Reg, FD_CONNECT, 0);
    if (Reg.Mask & FD_WRITE) Post(Reg, FD_WRITE, 0);
    Reg.ArmRead(true);
}

// Comes into play when TakeIn declines. With 1000 bytes unread and Max 400, 400 are copied,
// InBegin advances by 400 and FD_READ is posted again for the other 600.
bool TAsyncSelect::ReceiveRest(TRegistration* Reg, QByteArray& Into, qsizetype Max,
                               qint64& Received, int& Error) {
    Max = qMax<qsizetype>(Max, 0);
    const qsizetype unread = Reg->Unread();
    // What the readiness check took in is all one receive can give.
    if (unread > 0) Max = qMin(Max, unread);
    FitReceiveBuffer(Into, Max);
    char* const buffer = Into.data();
    if (Reg->Unread() > 0) {
        const qsizetype taken = Max;
        memcpy(buffer, Reg->In.get() + Reg->InBegin, size_t(taken));
        Reg->InBegin += taken;
        if (Reg->Unread() > 0) {
            if (Reg->Mask & FD_READ) Post(*Reg, FD_READ, 0);
        } else {
            Reg->InBegin = Reg->InEnd = 0;
            // Readable switches the notifier off if it fires while bytes are unread, so it must be
            // armed again once they are gone.
            if (Reg->Kind == Connected) Reg->ArmRead(true);
        }
        Received = taken;
        return true;
    }
    // Into keeps the length Max even if fewer bytes arrive; the caller must go by Received.
    Received = SocketApi::Receive(Reg->Socket, buffer, Max);
    if (Received < 0) Error = SocketApi::LastError();
    if (Reg->Kind == Connected) Reg->ArmRead(true);
    return true;
}

void TAsyncSelect::Accepted(int ListenSocket, int AcceptedSocket) {
    TRegistration* listener = Find(ListenSocket);
    if (!listener) return;
    if (listener->Kind == Listening) listener->ArmRead(true);
    if (AcceptedSocket < 0) return;
    // The system may reuse a closed socket's number, so a leftover registration is dropped. The
    // listener pointer survives this, since registrations are separate heap objects.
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
    // Cleared before the handler runs: only what Readable or Writable raises may go through
    // Direct.
    InActivation = false;
    // Qt switches the socket's notifications off for the activation and on
    // again after it; an end that came in between is looked for.
    if (SocketApi::EndCheckMs > 0) CheckEnd(socket, serial);
    // Reg may be gone once the handler has run. Nothing has run between the
    // notification's raising and here: its registration is still Reg.
    if (DirectPending) {
        // The handler gets a reference into Direct itself. Post does not overwrite it meanwhile,
        // because Delivering is set.
        DirectPending = false;
        HandOver(Direct.Notification);
    }
}

Q_ALWAYS_INLINE void TAsyncSelect::Readable(TRegistration& Reg) {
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
    // The storage only grows; a smaller ReceiveLength still limits the receive through length.
    if (Reg.InSize < length) {
        Reg.In = std::make_unique_for_overwrite<char[]>(size_t(length));
        Reg.InSize = length;
    }
    const qint64 n = SocketApi::Receive(Reg.Socket, Reg.In.get(), length);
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

// Both callers make sure nothing is unread, so FD_CLOSE comes after the last FD_READ. Closed makes
// later activations and CheckEnd timers pass over the socket, which keeps the end from being told
// twice.
Q_NEVER_INLINE void TAsyncSelect::PeerClosed(TRegistration& Reg, int Error) {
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

Q_NEVER_INLINE void TAsyncSelect::Writable(TRegistration& Reg) {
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
    // Left on with nothing waiting, the notifier would fire for as long as the socket has room.
    Reg.Write->setEnabled(false);
    if (error != 0) {
        Reg.Out.clear();
        Reg.OutSent = 0;
    }
    // Once the peer has closed, leftover output finishes without an FD_WRITE; only an error is
    // still told.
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
        // Removing sent bytes moves the rest, so it waits until more than 65536 have gone. With
        // 70000 of 100000 sent, 30000 move to the front; with 50000 sent, only OutSent advances.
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

qint64 TAsyncSelect::SendNow(int Socket, const char* Data, qsizetype Length) {
    return SocketApi::Send(Socket, Data, Length);
}

int TAsyncSelect::SendRest(TRegistration* Reg, int Socket, const char* Data, qsizetype Length,
                           bool Capped) {
    if (!Reg) return WSAENOTSOCK;
    if (Reg->Kind == Idle || Reg->Kind == Connecting || Reg->Kind == Listening) return WSAENOTCONN;
    // New text must queue behind what waits, or it would overtake earlier bytes.
    if (Reg->Waiting() > 0) {
        // The test counts what already waits, not the new text: at exactly 1048576 bytes another
        // send is still taken, at 1048577 it is refused.
        if (Capped && Reg->Waiting() > MaxQueued) return WSAENOBUFS;
        Reg->Out.append(Data, Length);
        return 0;
    }
    return SendFrom(*Reg, Data, Length, Length > 0 ? SocketApi::Send(Socket, Data, Length) : 0);
}

// For a negative First the error is read here, so no other socket call may come between that send
// and this one. With Length 1000, First 600 and a full socket next, the last 400 bytes are copied
// to Out and the result is 0.
Q_NEVER_INLINE int TAsyncSelect::SendFrom(TRegistration& Reg, const char* Data, qsizetype Length,
                                          qint64 First) {
    qsizetype sent = 0;
    for (qint64 n = First;; n = SocketApi::Send(Reg.Socket, Data + sent, Length - sent)) {
        if (n >= 0) {
            sent += qsizetype(n);
            if (sent < Length) continue;
            break;
        }
        const int error = SocketApi::LastError();
        if (error == WSAEINTR) continue;
        if (error == WSAEWOULDBLOCK) break;
        return error;
    }
    if (sent < Length) {
        // Out can be replaced outright because both callers come here only when nothing waits.
        Reg.Out = QByteArray(Data + sent, Length - sent);
        Reg.OutSent = 0;
        Reg.Write->setEnabled(true);
    }
    return 0;
}

qsizetype TAsyncSelect::QueuedBytes(int Socket) const {
    const TRegistration* reg = Find(Socket);
    return reg ? reg->Waiting() : 0;
}

void TAsyncSelect::Enqueue(quint64 Serial, int Socket, int Event, int Error) {
    Queue.push_back({Serial, {Socket, Event, Error}});
    Wake();
}

void TAsyncSelect::Wake() {
    QCoreApplication::postEvent(Target, new QEvent(NotificationEvent()));
}

void TAsyncSelect::Deliver() {
    if (Delivering) {
        // This event is used up while its entry stays queued; the count lets EndDelivery post
        // another in its place.
        ++HeldTicks;
        return;
    }
    if (Queue.empty()) return;
    // Copied and removed first, because the handler may add to Queue or erase from it.
    const TQueued next = Queue.front();
    Queue.pop_front();
    Hand(next);
}

void TAsyncSelect::Hand(const TQueued& Next) {
    const TRegistration* reg = Find(Next.Notification.Socket);
    // The number alone is not enough: it may have been registered anew since the entry was queued.
    if (!reg || reg->Serial != Next.Serial) return;
    HandOver(Next.Notification);
}

Q_ALWAYS_INLINE void TAsyncSelect::EndDelivery() {
    Delivering = false;
    for (; HeldTicks > 0; --HeldTicks)
        Wake();
}

Q_ALWAYS_INLINE void TAsyncSelect::HandOver(const TSocketNotification& Notification) {
    // The delivery is ended on both ways by a call rather than by a guard
    // object, which would cost the usual way a stack check.
    Delivering = true;
    try {
        Handler(Context, Notification);
    } catch (...) {
        EndDelivery();
        throw;
    }
    EndDelivery();
}

