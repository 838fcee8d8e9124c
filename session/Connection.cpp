#include "session/Connection.h"

#include "net/Sockets.h"
#include "protocol/Messages.h"
#include "session/StatusLine.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// The errors by which a peer's connection breaks; after one of them on the
// data socket the peer is gone.
bool BreaksConnection(int error) {
    switch (error) {
    case 10050: // network down
    case 10051: // network unreachable
    case 10052: // dropped on reset
    case 10053: // aborted
    case 10054: // reset by peer
    case 10057: // not connected
    case 10058: // shut down
    case 10060: // timed out
    case 10064: // host down
    case 10065: // no route to host
        return true;
    default:
        return false;
    }
}

} // namespace

TConnection::TConnection(TStatusLine& Status, QObject* Parent) : QObject(Parent), FStatus(Status) {}

TConnection::~TConnection() {
    Close();
}

bool TConnection::BeginActivation() {
    if (FState != TState::Inactive) return false;
    FState = TState::Activating;
    return true;
}

void TConnection::Activate(const QString& Address) {
    if (FState != TState::Activating) return;
    FState = TState::Idle;
    FSocket = new TSockets(this);
    // The join target starts as this machine's own address, as the component does.
    FSocket->IPAddr = Address;
    FSocket->setObjectName(QStringLiteral("Socket1"));
    FSocket->MaximumReceiveLength = 8192;
    FSocket->SetNonBlocking(true);
    FSocket->Port = QString::number(GamePort);
    FSocket->Timeout = 30;
    // A dead link is found within about 25 s of silence; an opponent who only
    // thinks is never taken for gone, its system answering the probes.
    FSocket->KeepAliveIdle = KeepAlive.Idle;
    FSocket->KeepAliveInterval = KeepAlive.Interval;
    FSocket->KeepAliveProbes = KeepAlive.Probes;
    FSocket->OnDataAvailable = [this](TSockets*, int) {
        if (!IsClosed() && OnReceived) OnReceived(FSocket->GetBytes());
    };
    FSocket->OnErrorOccurred = [this](TSockets*, int n, int e, const QString& m) {
        ErrorOccurred(n, e, m);
    };
    FSocket->OnSessionAvailable = [this](TSockets*, int) { SessionAvailable(); };
    FSocket->OnSessionConnected = [this](TSockets*, int) { SessionConnected(); };
    FSocket->OnSessionClosed = [this](TSockets*, int n) { SessionClosed(n); };
}

bool TConnection::Listen() {
    if (FState != TState::Idle) return false;
    FStatus.ShowStatus(QCoreApplication::translate("TMatch", "Waiting for other player."));
    FSocket->StartListen();
    if (FSocket->ListenSocket() < 0) {
        // The error stays shown; Start and Join stay usable, so the player can
        // remove the cause and try again.
        if (!FSocket->StoppedBy().isEmpty()) FStatus.ShowStatus(FSocket->StoppedBy());
        return false;
    }
    FState = TState::Listening;
    return true;
}

void TConnection::Join(const QString& Address) {
    if (!FSocket || IsClosed()) return;
    if (!Address.isEmpty()) {
        FSocket->IPAddr = Address;
        FSocket->Port = QString::number(GamePort);
    }
    FState = TState::Joining;
    FSession = TPeerSession();
    FConnectFailed = false;
    // A name is looked up with the event loop running: the buttons are
    // greyed meanwhile, and the window may close before SConnect returns.
    if (OnChanged) OnChanged();
    TSockets* socket = FSocket;
    FInsideConnect = true;
    socket->SConnect();
    FInsideConnect = false;
    if (IsClosed()) return;
    // A name with several addresses is still being raced: its outcome comes
    // as an event.
    if (FConnectFailed || (socket->DataSocket() < 0 && !socket->IsRacing())) JoinFailed();
}

void TConnection::JoinFailed() {
    // A box that stopped the attempt ("Cannot convert host address") stays
    // said in the status bar; a socket error already is.
    if (!FSocket->StoppedBy().isEmpty()) FStatus.ShowStatus(FSocket->StoppedBy());
    Ended(false);
}

void TConnection::Close() {
    if (IsClosed()) return;
    FState = TState::Closed;
    if (FStream) {
        FStream->OnReadable = nullptr;
        FStream->OnEnded = nullptr;
        FOutgoing = nullptr;
        FStream->Send(LeaveMessage);
        FStream->CloseInOrder();
    }
    if (!FSocket) return;
    FSocket->SetText(LeaveMessage);
    FSocket->OnDataAvailable = nullptr;
    FSocket->OnSessionAvailable = nullptr;
    FSocket->OnSessionConnected = nullptr;
    FSocket->OnSessionClosed = nullptr;
    // Whatever is still reported goes nowhere, and no box is shown.
    FSocket->OnErrorOccurred = [](TSockets*, int, int, const QString&) {};
    FSocket->Disconnect();
    // Closed while Join's name lookup runs the event loop inside the
    // component: it goes once that call has returned.
    if (FInsideConnect)
        FSocket->deleteLater();
    else
        delete FSocket;
    FSocket = nullptr;
}

void TConnection::TurnAway() {
    if (FState != TState::HostConnected) return;
    FState = TState::Listening;
    FSession = TPeerSession();
    if (FSocket && FSocket->DataSocket() >= 0) FSocket->CloseInOrder();
}

void TConnection::CancelJoin() {
    // Inside SConnect the attempt is wound up once it returns.
    if (FState != TState::Joining || FInsideConnect) return;
    FState = TState::Idle;
    FSocket->Disconnect();
}

void TConnection::OpenOffline(bool Host, std::function<void(const QByteArray&)> Outgoing) {
    if (IsClosed()) return;
    FOutgoing = std::move(Outgoing);
    FState = Host ? TState::HostConnected : TState::JoinerConnected;
    FSession = TPeerSession();
}

// (A small stand-in until the connection carries every game on a stream.)
void TConnection::OpenOn(std::unique_ptr<TStream> Stream, bool Host) {
    if (IsClosed() || Open() || !Stream) {
        if (Stream) Stream->Abort();
        return;
    }
    FStream = std::move(Stream);
    TStream* stream = FStream.get();
    stream->OnReadable = [this, stream] {
        const QByteArray bytes = stream->Read();
        if (!bytes.isEmpty() && OnReceived) OnReceived(bytes);
    };
    stream->OnEnded = [this](bool Orderly, const QString&) {
        FOutgoing = nullptr;
        // The stream goes once its handler has returned.
        QMetaObject::invokeMethod(this, [this] { FStream.reset(); }, Qt::QueuedConnection);
        const bool host = IsHost();
        Ended(Orderly);
        // No socket listens for an invited game's opponent.
        if (host) FState = TState::Idle;
        if (OnChanged) OnChanged();
    };
    FOutgoing = [stream](const QByteArray& Bytes) { stream->Send(Bytes); };
    Opened(Host ? TState::HostConnected : TState::JoinerConnected);
}

void TConnection::Send(const QByteArray& Bytes) {
    if (FOutgoing)
        FOutgoing(Bytes);
    else if (FSocket)
        FSocket->SetText(Bytes);
}

bool TConnection::SendIfRoom(const QByteArray& Bytes) {
    if (FOutgoing) {
        FOutgoing(Bytes);
        return true;
    }
    return FSocket && FSocket->SetTextIfRoom(Bytes);
}

void TConnection::SessionAvailable() {
    if (IsClosed()) return;
    // One opponent at a time: while the first peer's connection is open, a
    // further connector is turned away and the game stays with the first.
    if (Open()) {
        FSocket->RefuseSession();
        return;
    }
    FSocket->AcceptSession();
    if (FSocket->DataSocket() < 0) return;
    Opened(TState::HostConnected);
}

void TConnection::SessionConnected() {
    if (IsClosed()) return;
    // A join came up; the component reports nothing else as connected, and
    // a copy that listens keeps the starting copy's side whatever it is told.
    Opened(IsHost() ? TState::HostConnected : TState::JoinerConnected);
}

void TConnection::Opened(TState State) {
    FState = State;
    FSession = TPeerSession();
    if (OnOpened) OnOpened();
}

void TConnection::SessionClosed(int Socket) {
    if (IsClosed() || Socket != FSocket->DataSocket()) return;
    // A peer whose stream has ended no longer plays, even if it still reads:
    // its connection is closed before anyone else may connect.
    Ended(true);
}

void TConnection::Ended(bool Orderly) {
    const TPeerSession::TEnd end =
        FSession.Ended(Open(), FState == TState::JoinerConnected, Orderly);
    // The starting copy waits for the next opponent; a joining one may start or join again.
    FState = IsHost() ? TState::Listening : TState::Idle;
    FSession = TPeerSession();
    if (FSocket && FSocket->DataSocket() >= 0) FSocket->Disconnect();
    if (const QString told = TPeerSession::Told(end); !told.isEmpty()) FStatus.ShowStatus(told);
    if (OnEnded) OnEnded();
}

void TConnection::ErrorOccurred(int Socket, int Error, const QString& Msg) {
    if (IsClosed()) return;
    FStatus.ShowStatus(
        QCoreApplication::translate("TMatch", "Error:%1 %2").arg(QString::number(Error), Msg));
    if (FState == TState::Joining) {
        // The join did not come up; SConnect's own reports are wound up once
        // it has returned, never under its feet.
        if (FInsideConnect)
            FConnectFailed = true;
        else if (Socket == FSocket->DataSocket())
            JoinFailed();
        return;
    }
    if (Open() && BreaksConnection(Error) && Socket == FSocket->DataSocket()) Ended(false);
}
