#include "net/Sockets.h"

#include "net/ConnectRace.h"
#include "net/ErrorText.h"
#include "net/LocalAddress.h"
#include "net/SocketApi.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QTimerEvent>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

static_assert(sizeof(sockaddr_storage) <= sizeof(TSockets::TAddressBytes) &&
              alignof(sockaddr_storage) <= alignof(TSockets::TAddressBytes));

std::function<void(const QString& Caption, const QString& Text)> SocketMessageBoxHook;
std::function<void(int ExitCode)> SocketExitHook;

namespace {

// Ends a connection so that the peer sees its stream end, not a reset: the
// end goes out first, then what the peer already sent is read away unseen
// (closing with unread data would reset it), then the socket is closed.
void EndInOrder(int Socket) {
    shutdown(SocketApi::Native(Socket), SocketApi::ShutSend);
    char discard[4096];
    for (int i = 0; i < 16 && SocketApi::Receive(Socket, discard, sizeof discard) > 0; ++i) {
    }
    SocketApi::Close(Socket);
}

void ShowSocketBox(const QString& Caption, const QString& Text) {
    if (SocketMessageBoxHook) SocketMessageBoxHook(Caption, Text);
}

void EndProgram(int ExitCode) {
    if (SocketExitHook) {
        SocketExitHook(ExitCode);
        return;
    }
    std::exit(ExitCode);
}

QString EventName(int Event) {
    switch (Event) {
    case FD_READ:
        return QStringLiteral("FD_READ");
    case FD_WRITE:
        return QStringLiteral("FD_WRITE");
    case FD_ACCEPT:
        return QStringLiteral("FD_ACCEPT");
    case FD_CONNECT:
        return QStringLiteral("FD_CONNECT");
    case FD_CLOSE:
        return QStringLiteral("FD_CLOSE");
    default:
        return QString();
    }
}

// Small game messages must not wait for an acknowledgement before leaving,
// and a connection that carries nothing is probed as Owner says.
void PrepareData(const TSockets& Owner, int Socket) {
    if (Socket < 0) return;
    SocketApi::SetOption(Socket, IPPROTO_TCP, TCP_NODELAY, 1);
    if (Owner.KeepAliveIdle > 0)
        SocketApi::SetKeepAlive(Socket, Owner.KeepAliveIdle, Owner.KeepAliveInterval,
                                Owner.KeepAliveProbes);
}

constexpr int ListenMask = FD_READ | FD_WRITE | FD_ACCEPT | FD_CLOSE;
constexpr int ConnectMask = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;

} // namespace

// A call that waits the way a blocking socket call of the library does: the
// event loop keeps running until the socket is ready or the call is cancelled.
struct TSockets::TBlockingCall {
    QEventLoop Loop;
    QSocketNotifier* Notifier = nullptr;
    bool Cancelled = false;
};

// SConnect's wait for a name: the lookup thread hands its answer to State
// and wakes Loop through it; Dead is set when the component goes meanwhile.
struct TSockets::TLookupWait {
    struct TState {
        std::mutex Lock;
        QEventLoop* Waiter = nullptr; // under Lock
        bool Done = false;
        std::vector<sockaddr_storage> Found;
    };
    QEventLoop Loop;
    std::shared_ptr<TState> State = std::make_shared<TState>();
    bool GivenUp = false;
    bool Dead = false;
    void GiveUp() {
        GivenUp = true;
        Loop.quit();
    }
};

TSockets::TSockets(QObject* Owner) : QObject(Owner) {
    // The library is started once for the process and stays up until it ends
    // (BSD sockets need no start-up, so there nothing here can fail).
    if (const int error = SocketApi::Startup(); error != 0)
        ReportError(0, QStringLiteral("Constructor (WSAStartup)"), error);
}

TSockets::~TSockets() {
    if (Lookup) {
        Lookup->Dead = true;
        Lookup->GiveUp();
    }
    delete Race;
    Race = nullptr;
    CancelBlockingCall();
    TimeoutTimer.stop();
    Select.Clear();
    for (const int socket : OwnSockets)
        SocketApi::Close(socket);
}

QString TSockets::ErrorText(int Error) {
    return WinSockErrorText(Error);
}

sockaddr_storage& TSockets::SocketAddress() {
    return *reinterpret_cast<sockaddr_storage*>(FAddressBytes.Bytes);
}

int TSockets::Fail() {
    LastError = SocketApi::LastError();
    return LastError;
}

quint16 TSockets::ResolvePort() const {
    const QByteArray name = Port.toLocal8Bit();
    if (const servent* service = getservbyname(name.constData(), "tcp"))
        return quint16(service->s_port);
    const int number = StrToInt(Port);
    if (number < 0 || number > 65535) throw ERangeError();
    return htons(quint16(number));
}

int TSockets::CreateSocket(int Family) {
    const protoent* protocol = getprotobyname("tcp");
    const int socket =
        SocketApi::Open(Family, SOCK_STREAM, protocol ? protocol->p_proto : IPPROTO_TCP);
    if (socket < 0) {
        Fail();
        return -1;
    }
    OwnSockets.insert(socket);
    return socket;
}

// Sockets without a registration behave as blocking ones: Try(Error) runs
// again after each readiness of Socket until it stops saying "would block"
// (a negative result with Error 10035). Gives Try's result; on failure
// LastError holds the WinSock error (10004 when cancelled, 10036 when another
// blocking call is already waiting).
template <class Attempt>
qint64 TSockets::BlockingCall(int Socket, bool ForReading, Attempt&& Try) {
    if (CurrentCall) {
        LastError = WSAEINPROGRESS;
        return -1;
    }
    TBlockingCall call;
    CurrentCall = &call;
    qint64 result;
    for (;;) {
        int error = 0;
        result = Try(error);
        if (result >= 0) break;
        if (error == WSAEINTR) continue;
        if (error != WSAEWOULDBLOCK) {
            LastError = error;
            break;
        }
        QSocketNotifier notifier(Socket,
                                 ForReading ? QSocketNotifier::Read : QSocketNotifier::Write);
        QObject::connect(&notifier, &QSocketNotifier::activated, &call.Loop, &QEventLoop::quit);
        call.Notifier = &notifier;
        if (!call.Cancelled) call.Loop.exec();
        call.Notifier = nullptr;
        if (call.Cancelled) {
            LastError = WSAEINTR;
            result = -1;
            break;
        }
    }
    CurrentCall = nullptr;
    return result;
}

void TSockets::CancelBlockingCall() {
    if (!CurrentCall) return;
    CurrentCall->Cancelled = true;
    if (CurrentCall->Notifier) CurrentCall->Notifier->setEnabled(false);
    CurrentCall->Loop.quit();
}

void TSockets::StopWith(const QString& Text) {
    FStoppedBy = Text;
    ShowSocketBox(tr("WINSOCK ERROR"), Text);
}

void TSockets::Release(int Socket, bool Abort) {
    if (Socket < 0 || !OwnSockets.count(Socket)) return;
    Select.Select(Socket, 0);
    if (Abort) {
        shutdown(SocketApi::Native(Socket), SocketApi::ShutBoth);
        SocketApi::SetAbortiveClose(Socket);
    }
    OwnSockets.erase(Socket);
    SocketApi::Close(Socket);
}

void TSockets::StartListen() {
    FStoppedBy.clear();
    if (Port.isEmpty()) {
        StopWith(tr("No Port Specified"));
        return;
    }
    if (Port.size() > 31) {
        StopWith(tr("Port Too Long"));
        return;
    }
    const quint16 port = ResolvePort();
    SocketAddress() = {};
    const int earlier = FListenSocket;
    socklen_t addressLength = sizeof(sockaddr_in6);
    // One socket for both families; IPv4 alone where the system has no IPv6.
    FListenSocket = CreateSocket(AF_INET6);
    if (FListenSocket >= 0) {
        SocketApi::SetOption(FListenSocket, IPPROTO_IPV6, IPV6_V6ONLY, 0);
        auto* any = reinterpret_cast<sockaddr_in6*>(&SocketAddress());
        any->sin6_family = AF_INET6; // the address stays all zeros: any address
        any->sin6_port = port;
    } else {
        FListenSocket = CreateSocket(AF_INET);
        auto* any = reinterpret_cast<sockaddr_in*>(&SocketAddress());
        any->sin_family = AF_INET;
        any->sin_addr.s_addr = htonl(INADDR_ANY);
        any->sin_port = port;
        addressLength = sizeof(sockaddr_in);
    }
    bool failed = FListenSocket < 0;
    if (failed) ReportError(-1, QStringLiteral("socket"), LastError);

    // Connections of an earlier game linger in TIME_WAIT on the game port for
    // a minute; without this, Start fails then with "Address already in use".
    // A second listener on the port is still refused.
    SocketApi::AllowRebind(FListenSocket);
    const int bindError = SocketApi::Bind(
        FListenSocket, reinterpret_cast<const sockaddr*>(&SocketAddress()), addressLength);
    const bool bound = bindError == 0;
    if (!bound) {
        failed = true;
        LastError = bindError;
        ReportError(FListenSocket, QStringLiteral("Bind"), LastError);
    }
    // A socket that could not be bound is not made to listen (Linux would
    // quietly bind it to a port of its own), and its failure is not reported
    // again as "Invalid argument", which would hide the cause from the player.
    if ((bound || FListenSocket < 0) && listen(SocketApi::Native(FListenSocket), 5) != 0) {
        failed = true;
        Fail();
        ReportError(FListenSocket, QStringLiteral("Listen"), LastError);
    }
    if (NonBlocking()) {
        const int error = Select.Select(FListenSocket, ListenMask);
        if (error != 0) {
            failed = true;
            LastError = error;
            ReportError(FListenSocket, QStringLiteral("WSAASyncSelect"), error);
        }
    }
    // In blocking mode the socket stays unregistered, which makes it a blocking one.

    // A socket that does not listen is of no use and would only hold a
    // descriptor: the component is left as before the call, and Start can be
    // tried again once the cause is gone.
    if (failed) {
        Release(FListenSocket, false);
        FListenSocket = earlier;
    } else {
        Release(earlier, false);
    }
}

int TSockets::ListeningPort() const {
    sockaddr_storage address{};
    if (FListenSocket < 0 || !SocketApi::LocalName(FListenSocket, address)) return -1;
    // The port sits at the same place in both families' addresses.
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

int TSockets::AcceptSession() {
    if (!NonBlocking()) StartTimeout();
    const int listener = FListenSocket;
    const auto tryAccept = [&](int& Error) {
        const int accepted = SocketApi::Accept(listener, &SocketAddress());
        if (accepted < 0) Error = SocketApi::LastError();
        return qint64(accepted);
    };
    const bool registered = Select.IsRegistered(listener);
    // One data connection at a time: the one it replaces is closed, not left
    // to hold its descriptor and notifiers.
    Release(FDataSocket, true);
    FDataSocket = -1;
    int socket;
    if (registered) {
        int error = 0;
        socket = int(tryAccept(error));
        if (socket < 0) LastError = error;
    } else {
        socket = int(BlockingCall(listener, true, tryAccept));
    }
    FDataSocket = socket;
    if (socket >= 0) {
        OwnSockets.insert(socket);
        PrepareData(*this, socket);
    }
    if (!NonBlocking()) StopTimeout();
    // The accepted socket carries the listening socket's registration.
    if (registered) Select.Accepted(listener, socket);
    if (socket < 0) ReportError(FDataSocket, QStringLiteral("Accept"), LastError);
    return FDataSocket;
}

void TSockets::RefuseSession() {
    const int listener = FListenSocket;
    const int socket = SocketApi::Accept(listener, nullptr);
    const int error = socket < 0 ? Fail() : 0;
    // An orderly end tells the connector it was turned away.
    if (socket >= 0) EndInOrder(socket);
    Select.Accepted(listener, -1);
    if (socket < 0) ReportError(listener, QStringLiteral("Accept"), error);
}

void TSockets::SConnect() {
    FStoppedBy.clear();
    if (Port.isEmpty()) {
        StopWith(tr("No Port Specified"));
        return;
    }
    if (IPAddr.isEmpty()) {
        StopWith(tr("No IP Address Specified"));
        return;
    }
    if (Port.size() > 31) {
        StopWith(tr("Port Too Long"));
        return;
    }
    if (IPAddr.size() > 256) {
        StopWith(tr("IP Address Too Long"));
        return;
    }
    bool givenUp = false;
    const std::vector<sockaddr_storage> addresses = LookUp(ResolvePort(), givenUp);
    if (givenUp) return; // Disconnect or the component's end came first: nothing to say
    if (addresses.empty()) {
        StopWith(tr("Cannot convert host address"));
        return;
    }
    if (addresses.size() > 1) {
        RaceTo(addresses);
        return;
    }
    SocketAddress() = addresses.front();

    StopConnectTimer();
    Release(FDataSocket, true);
    FDataSocket = CreateSocket(SocketAddress().ss_family);
    if (FDataSocket < 0) ReportError(-1, QStringLiteral("SConnect (socket)"), LastError);
    PrepareData(*this, FDataSocket);
    if (NonBlocking()) {
        const int error = Select.Select(FDataSocket, ConnectMask);
        if (error != 0) {
            LastError = error;
            ReportError(FDataSocket, QStringLiteral("WSAAsyncSelect"), error);
        }
    }

    if (!NonBlocking()) StartTimeout();
    const int socket = FDataSocket;
    const auto* target = reinterpret_cast<const sockaddr*>(&SocketAddress());
    const socklen_t targetLength = AddressLength(SocketAddress());
    int error = 0;
    if (Select.IsRegistered(socket)) {
        const int result = ::connect(SocketApi::Native(socket), target, targetLength);
        error = Select.ConnectStarted(socket, result == 0 ? 0 : SocketApi::LastError());
        if (error == WSAEWOULDBLOCK && Timeout > 0) {
            FConnectingSocket = socket;
            ConnectTimer.start(int(std::min<qint64>(qint64(Timeout) * 1000, INT_MAX)), this);
        }
    } else {
        bool started = false;
        const auto tryConnect = [&](int& Error) -> qint64 {
            if (!started) {
                started = true;
                if (::connect(SocketApi::Native(socket), target, targetLength) == 0) return 0;
                Error = SocketApi::LastError();
                return -1;
            }
            Error = SocketApi::PendingError(socket);
            if (Error != 0) return -1;
            sockaddr_storage peer{};
            if (SocketApi::PeerName(socket, peer)) return 0;
            Error = WSAEWOULDBLOCK;
            return -1;
        };
        if (BlockingCall(socket, false, tryConnect) < 0) error = LastError;
    }
    if (!NonBlocking()) StopTimeout();
    LastError = error;
    if (error != 0 && error != WSAEWOULDBLOCK)
        ReportError(FDataSocket, QStringLiteral("SConnect"), error);
}

std::vector<sockaddr_storage> TSockets::LookUp(quint16 Port, bool& GivenUp) {
    GivenUp = false;
    if (IsAddressLiteral(IPAddr)) return JoinAddresses(IPAddr, Port);
    // A lookup that is still waiting is given up for this one.
    if (Lookup) Lookup->GiveUp();
    TLookupWait wait;
    const std::shared_ptr<TLookupWait::TState> state = wait.State;
    state->Waiter = &wait.Loop;
    try {
        std::thread([state, host = IPAddr, Port] {
            std::vector<sockaddr_storage> found = JoinAddresses(host, Port);
            std::lock_guard guard(state->Lock);
            state->Found = std::move(found);
            state->Done = true;
            if (state->Waiter)
                QMetaObject::invokeMethod(state->Waiter, &QEventLoop::quit, Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    const std::unique_ptr<TTimer> bound =
        (Timers ? *Timers : TTimerSource::Real()).Make([&wait] { wait.Loop.quit(); });
    if (Timeout > 0) bound->Start(int(std::min<qint64>(qint64(Timeout) * 1000, INT_MAX)));
    TLookupWait* const outer = Lookup;
    Lookup = &wait;
    wait.Loop.exec();
    std::vector<sockaddr_storage> found;
    {
        std::lock_guard guard(state->Lock);
        state->Waiter = nullptr;
        if (state->Done) found = std::move(state->Found);
    }
    GivenUp = wait.GivenUp;
    if (wait.Dead) {
        // The component is gone: an outer wait, if any, goes with it.
        if (outer) {
            outer->Dead = true;
            outer->GiveUp();
        }
        return {};
    }
    Lookup = outer;
    return GivenUp ? std::vector<sockaddr_storage>() : found;
}

// Several addresses are raced; the winner goes on as a single connect would:
// registered and told by FD_CONNECT (asynchronous mode), or handed to the
// waiting caller (blocking mode). When all fail, the last failure is told the
// same way.
void TSockets::RaceTo(const std::vector<sockaddr_storage>& Addresses) {
    delete Race;
    Race = nullptr;
    Release(FDataSocket, true);
    FDataSocket = -1;
    const int timeoutMs = Timeout > 0 ? int(std::min<qint64>(qint64(Timeout) * 1000, INT_MAX)) : 0;
    Race = new TConnectRace(
        Addresses, 250, timeoutMs, [this](int Family) { return CreateSocket(Family); },
        [this](int Socket) { Release(Socket, false); },
        [this](int Socket, int Errno) { RaceFinished(Socket, Errno); }, this,
        Timers ? *Timers : TTimerSource::Real());
    if (NonBlocking()) {
        Race->Begin();
        return;
    }
    if (CurrentCall) {
        delete Race;
        Race = nullptr;
        LastError = WSAEINPROGRESS;
        ReportError(-1, QStringLiteral("SConnect"), LastError);
        return;
    }
    TBlockingCall call;
    CurrentCall = &call;
    bool settled = false;
    RaceSettled = &settled;
    Race->Begin();
    if (!settled && !call.Cancelled) call.Loop.exec();
    RaceSettled = nullptr;
    CurrentCall = nullptr;
    if (!settled) {
        delete Race; // cancelled: every attempt is closed
        Race = nullptr;
        LastError = WSAEINTR;
    }
    if (LastError != 0) ReportError(FDataSocket, QStringLiteral("SConnect"), LastError);
}

void TSockets::RaceFinished(int Socket, int Error) {
    Race->deleteLater();
    Race = nullptr;
    if (Socket < 0) Socket = CreateSocket(AF_INET); // carries the failure's report
    FDataSocket = Socket;
    PrepareData(*this, Socket);
    if (!NonBlocking()) {
        LastError = Error;
        if (RaceSettled) *RaceSettled = true;
        if (CurrentCall) CurrentCall->Loop.quit();
        return;
    }
    int error = Select.Select(Socket, ConnectMask);
    if (error != 0) {
        LastError = error;
        ReportError(FDataSocket, QStringLiteral("WSAAsyncSelect"), error);
        return;
    }
    error = Select.ConnectStarted(Socket, Error);
    LastError = error;
    if (error != 0 && error != WSAEWOULDBLOCK)
        ReportError(FDataSocket, QStringLiteral("SConnect"), error);
}

void TSockets::SetText(const QByteArray& Text) {
    Send(Text, false);
}

bool TSockets::SetTextIfRoom(const QByteArray& Text) {
    return Send(Text, true) == 0;
}

int TSockets::Send(const QByteArray& Text, bool Capped) {
    if (!NonBlocking()) StartTimeout();
    const int socket = FDataSocket;
    int error = 0;
    if (Select.IsRegistered(socket)) {
        error = Select.Send(socket, Text.constData(), Text.size(), Capped);
    } else {
        qsizetype sent = 0;
        const auto trySend = [&](int& Error) -> qint64 {
            while (sent < Text.size()) {
                const qint64 n =
                    SocketApi::Send(socket, Text.constData() + sent, Text.size() - sent);
                if (n < 0) {
                    Error = SocketApi::LastError();
                    return n;
                }
                sent += qsizetype(n);
            }
            return qint64(sent);
        };
        if (BlockingCall(socket, false, trySend) < 0) error = LastError;
    }
    if (!NonBlocking()) StopTimeout();
    if (error != 0) {
        LastError = error;
        ReportError(FDataSocket, QStringLiteral("SetText (Send)"), error);
    }
    return error;
}

QByteArray TSockets::GetText() {
    QByteArray text = GetBytes();
    const auto untilZero = qsizetype(qstrnlen(text.constData(), size_t(text.size())));
    if (untilZero < text.size()) text.truncate(untilZero);
    return text;
}

QByteArray TSockets::GetBytes() {
    if (FDataSocket == -1) return {};
    const int socket = FDataSocket;
    const qsizetype length = qMax(MaximumReceiveLength, 0);
    // The last receive's buffer is taken again once its reader has let go of it.
    QByteArray& buffer = FReceived;
    if (!NonBlocking()) StartTimeout();
    qint64 received;
    if (int error = 0; Select.Receive(socket, buffer, length, received, error)) {
        if (received < 0) LastError = error;
    } else {
        FitReceiveBuffer(buffer, length);
        received = BlockingCall(socket, true, [&](int& Error) {
            const qint64 n = SocketApi::Receive(socket, buffer.data(), length);
            if (n < 0) Error = SocketApi::LastError();
            return n;
        });
    }
    if (!NonBlocking()) StopTimeout();
    if (received < 0) {
        ReportError(FDataSocket, QStringLiteral("GetText (Recv)"), LastError);
        return {};
    }
    if (received < buffer.size()) buffer.truncate(qsizetype(received));
    return buffer;
}

void TSockets::Disconnect() {
    if (Lookup) {
        // A Join still looking its name up ends here, quietly.
        Lookup->GiveUp();
        if (FDataSocket < 0) return;
    }
    StopConnectTimer();
    if (Race) {
        // A Join still racing ends here, its sockets closed, as a single
        // attempt's socket would be: quietly.
        delete Race;
        Race = nullptr;
        FDataSocket = -1;
        return;
    }
    const int socket = FDataSocket;
    // No notifier may outlive its descriptor, whichever mode the component is in now.
    Select.Select(socket, 0);
    CancelBlockingCall();
    int result = -1;
    if (socket >= 0 && OwnSockets.count(socket)) {
        shutdown(SocketApi::Native(socket), SocketApi::ShutBoth);
        // Closing drops unsent data and resets the connection at once.
        SocketApi::SetAbortiveClose(socket);
        OwnSockets.erase(socket);
        result = SocketApi::Close(socket);
        if (result != 0) Fail();
    } else {
        LastError = WSAENOTSOCK;
    }
    if (result != 0)
        ReportError(FDataSocket, QStringLiteral("Disconnect (closesocket)"), LastError);
    FDataSocket = -1;
}

void TSockets::CloseInOrder() {
    const int socket = FDataSocket;
    if (socket < 0 || !OwnSockets.count(socket)) {
        Disconnect();
        return;
    }
    Select.Select(socket, 0);
    CancelBlockingCall();
    OwnSockets.erase(socket);
    EndInOrder(socket);
    FDataSocket = -1;
}

QString TSockets::LocalIPAddress() {
    return ChooseLocalAddress(SystemAddressSources());
}

void TSockets::ReportError(int Socket, const QString& Context, int Error) {
    const QString text = ErrorText(Error);
    if (OnErrorOccurred) {
        OnErrorOccurred(this, Socket, Error, text);
        return;
    }
    ShowSocketBox(tr("WINSOCK ERROR"),
                  tr("Error %1 in function %2").arg(QString::number(Error), Context) +
                      QStringLiteral("\r\n") + text);
    EndProgram(0);
}

void TSockets::StartTimeout() {
    if (Timeout <= 0) return;
    if (Timeout > INT_MAX / 1000) throw EIntOverflow();
    TimeoutTimer.start(Timeout * 1000, this);
}

void TSockets::StopTimeout() {
    if (Timeout > 0) TimeoutTimer.stop();
}

void TSockets::StopConnectTimer() {
    ConnectTimer.stop();
    FConnectingSocket = -1;
}

void TSockets::timerEvent(QTimerEvent* Event) {
    if (Event->timerId() == ConnectTimer.timerId()) {
        const int socket = FConnectingSocket;
        StopConnectTimer();
        if (socket < 0 || socket != FDataSocket) return;
        // The attempt ends here as a refused one would: told once, by
        // FD_CONNECT, and its notifications go with it.
        Select.Select(socket, 0);
        LastError = WSAETIMEDOUT;
        ReportError(socket, QStringLiteral("FD_CONNECT"), WSAETIMEDOUT);
        return;
    }
    if (Event->timerId() != TimeoutTimer.timerId()) {
        QObject::timerEvent(Event);
        return;
    }
    TimeoutTimer.stop();
    if (!IsBlocking()) return;
    CancelBlockingCall();
    if (OnErrorOccurred) {
        OnErrorOccurred(this, FDataSocket, WSAETIMEDOUT, tr("Blocking call timed out"));
    } else {
        ShowSocketBox(tr("WINSOCK CALL CANCELED"),
                      tr("Error %1").arg(10060) + QStringLiteral("\r\n") + tr("Blocking call timed out"));
    }
}

bool TSockets::event(QEvent* Event) {
    if (Event->type() == TAsyncSelect::NotificationEvent()) {
        Select.Deliver();
        return true;
    }
    return QObject::event(Event);
}

void TSockets::SocketNotification(const TSocketNotification& Notification) {
    if (Notification.Event == FD_CONNECT && Notification.Socket == FConnectingSocket)
        StopConnectTimer();
    if (Notification.Error > 10000) {
        ReportError(Notification.Socket, EventName(Notification.Event), Notification.Error);
        return;
    }
    const TSocketEvent* handler = nullptr;
    switch (Notification.Event) {
    case FD_READ:
        handler = &OnDataAvailable;
        break;
    case FD_WRITE:
        handler = &OnDataNeeded;
        break;
    case FD_ACCEPT:
        handler = &OnSessionAvailable;
        break;
    case FD_CONNECT:
        handler = &OnSessionConnected;
        break;
    case FD_CLOSE:
        handler = &OnSessionClosed;
        break;
    default:
        return;
    }
    if (*handler) (*handler)(this, Notification.Socket);
}
